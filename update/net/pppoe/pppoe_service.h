// One PPPoE connection: discovery, the session that carries PPP, and its end. Frames and the timer move it on at
// TPL_CALLBACK while its user waits.
#pragma once

#include "update/net/pppoe/frame_port.h"
#include "update/net/pppoe/ppp.h"

class PPPOEService final : public FrameListener, PppCarrier {
public:
    PPPOEService(EFI_HANDLE image, const PPPOE_CONFIG& config);
    ~PPPOEService();

    // In the order of their use.
    EFI_STATUS Open(EFI_HANDLE device);
    EFI_STATUS StartTimer();
    EFI_STATUS Discover();
    EFI_STATUS BringUp(EFI_IPv4_ADDRESS& address, EFI_IPv4_ADDRESS& dnsServer);
    EFI_STATUS Stop();

    FramePort& Port() { return port_; }
    void OnFrame(const PppoeFrame& frame) override;

private:
    enum class State : uint16_t { Idle, PadiSent, PadrSent, Session, Ended };
    enum class Failure : uint16_t { None, Link, Lcp, Pap, Chap, Ipcp };

    // pppoe_discovery.cpp
    void SendPadi();
    void SendPadr();
    void SendPadt();
    void Send(const MacAddress& to, PPPOE_CODE code, uint16_t sessionId, std::span<const uint8_t> payload);
    void Retry(const char* name, void (PPPOEService::*send)());
    void OnDiscoveryFrame(const PppoeFrame& frame);
    bool Expects(const PppoeFrame& frame, State state, const char* broadcastMessage) const;
    bool IsAcceptableOffer(const PppoeTags& tags) const;
    bool MatchesRecord(const PppoeTags& tags) const;
    void OnOffer(const PppoeFrame& frame, const PppoeTags& tags);
    void OnConfirmation(const PppoeFrame& frame, const PppoeTags& tags);
    void OnTermination(const PppoeFrame& frame);
    void PPPOETerminate();

    // pppoe_service.cpp
    void OnTimer();
    void OnSessionFrame(const PppoeFrame& frame);
    void SendPpp(std::span<const uint8_t> payload) override;
    template <typename Condition>
    EFI_STATUS RunPhase(PPP_PROTOCOL protocol, Condition isDone, EFI_STATUS failure);
    EFI_STATUS Authenticate();
    EFI_STATUS Publish();

    EFI_HANDLE image_;
    FramePort port_{*this};
    PppService ppp_;
    volatile State state_ = State::Idle;
    volatile Failure failure_ = Failure::None;
    uint32_t hostUniq_ = 0;
    uint32_t retries_ = 0;
    uint32_t ticks_ = 0;
    std::string_view serviceName_ = "BIOS";
    std::optional<std::vector<uint8_t>> acName_, acCookie_;
    MacAddress peer_{};
    uint16_t sessionId_ = 0;
    ScopedEvent timer_;
};
