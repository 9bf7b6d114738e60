// Sends and receives PPPoE frames through the platform's Managed Network driver.
#pragma once

#include "platform/uefi/protocols/ip4.h"
#include "platform/uefi/protocols/managed_network.h"
#include "update/net/pppoe/frames.h"
#include "update/net/service_child.h"

class FrameListener {
public:
    // Runs at TPL_CALLBACK.
    virtual void OnFrame(const PppoeFrame& frame) = 0;

protected:
    ~FrameListener() = default;
};

class FramePort {
public:
    explicit FramePort(FrameListener& listener);
    ~FramePort() { StopReceiving(); }

    // Leaves the port listening for discovery frames.
    EFI_STATUS Open(EFI_HANDLE device, EFI_HANDLE agent);
    // Discovery frames alone, or (kEveryEtherType) session and discovery frames at once.
    EFI_STATUS SetEtherType(uint16_t etherType);
    void Reset() { mnp_->Configure(mnp_.get(), nullptr); }
    const MacAddress& Address() const { return address_; }

    // A failure is only logged: to the peer it is a lost frame like any other.
    void PPPOE_Send_Frame(const PppoeFrame& frame);
    // EFI_ALREADY_STARTED when it is receiving already.
    EFI_STATUS StartReceiving();
    void StopReceiving();

    // While a session lasts the driver hands over every frame on the card: only PPPoE frames from the session's peer
    // are read, and the others are given back unread.
    void KeepTo(const MacAddress& peer) { peer_ = peer; }
    void KeepToAny() { peer_.reset(); }
    // How many were given back since the last call.
    uint32_t TakeDropped();

private:
    void Receive_PPPOE_Frame();
    bool IsWanted(const EFI_MANAGED_NETWORK_RECEIVE_DATA& data) const;
    void ReceiveNext();

    FrameListener& listener_;
    MacAddress address_{};
    uint16_t headerSize_ = 0;
    std::optional<MacAddress> peer_;
    volatile uint32_t dropped_ = 0;
    EFI_MANAGED_NETWORK_COMPLETION_TOKEN receiveToken_{};
    ScopedEvent received_;
    ServiceChild<EFI_MANAGED_NETWORK_PROTOCOL> mnp_;
    // Keeps the platform's IP stack running on the interface while the session lasts.
    ServiceChild<EFI_IP4_PROTOCOL> ip_;
};
