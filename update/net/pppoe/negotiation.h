// The option negotiation that LCP and IPCP have in common (RFC 1661).
#pragma once

#include "update/net/pppoe/ppp_packet.h"

enum class PppState : uint16_t {
    Initial,
    Starting,
    Closed,
    Stopped,
    Closing,
    Stopping,
    ReqSent,
    AckRcvd,
    AckSent,
    Opened
};

class Negotiation {
public:
    using Options = std::span<const PppOption>;

    PppState State() const { return state_; }
    void SetState(PppState state) { state_ = state; }
    // A new link, whose negotiation starts with our request.
    void Start() {
        state_ = PppState::ReqSent;
        renegotiations_ = 0;
    }
    bool IsOpened() const { return state_ == PppState::Opened; }
    bool HasGivenUp() const;
    virtual void SendConfigureRequest() = 0;
    // The restart timer ran out with our request unanswered or the peer's still to come: it goes out again.
    void OnRestartTimer() { RequestAgain(); }

protected:
    Negotiation(PPP_PROTOCOL protocol, PppSender& sender) : sender_(sender), protocol_(protocol) {}
    ~Negotiation() = default;

    // Hands the packet to the handlers below. One whose options do not fit is dropped.
    void Handle(const PppPacket& packet);

    // Answers the peer's request; true if that was with an acknowledgement.
    virtual bool CheckRequest(const PppPacket& packet, Options options) = 0;
    virtual void OnNak(const PppPacket& packet, Options options) = 0;
    virtual void OnReject(Options options) = 0;
    // Codes from Code-Reject on.
    virtual void OnOtherCode(const PppPacket& packet) = 0;
    virtual void OnOpened(PppState from) = 0;
    // The peer has ended the termination, leaving this state.
    virtual void OnFinished(PppState state) { state_ = state; }

    void Reply(const PppPacket& to, PPP_CODE code, std::span<const uint8_t> data);
    bool IsTerminating() const { return state_ == PppState::Closing || state_ == PppState::Stopping; }
    // Whether the peer has acknowledged our last request.
    bool WasAcknowledged() const { return state_ == PppState::AckRcvd || state_ == PppState::Opened; }
    // Sends a new request, which voids that acknowledgement.
    void RequestAgain();

    PppSender& sender_;

private:
    void OnRequest(const PppPacket& packet, Options options);
    void OnAck();
    void OnTerminateRequest(const PppPacket& packet);
    void OnTerminateAck();
    void Open();

    const PPP_PROTOCOL protocol_;
    volatile PppState state_ = PppState::Initial;
    uint32_t renegotiations_ = 0;
};
