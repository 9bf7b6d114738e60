#include "update/net/pppoe/negotiation.h"

#include "platform/runtime/print.h"

namespace {

// A peer that reopens the negotiation each time the link opens, and answers each request at once, would keep the
// session waiting for an opened link for ever: past this many times, the link is given up.
constexpr uint32_t kMostRenegotiations = 10;

}  // namespace

bool Negotiation::HasGivenUp() const {
    const PppState state = state_;
    return state == PppState::Starting || state == PppState::Closed || state == PppState::Stopped;
}

void Negotiation::Handle(const PppPacket& packet) {
    if (state_ == PppState::Initial || HasGivenUp()) return;
    const bool hasOptions = packet.code >= PPP_CONFIGURE_REQUEST && packet.code <= PPP_CONFIGURE_REJECT;
    const std::optional<std::vector<PppOption>> options = hasOptions ? ParsePppOptions(packet.data) : std::nullopt;
    if (hasOptions && !options) return;
    switch (packet.code) {
    case PPP_CONFIGURE_REQUEST: return OnRequest(packet, *options);
    case PPP_CONFIGURE_ACK: return OnAck();
    case PPP_CONFIGURE_NAK: return IsTerminating() ? void() : OnNak(packet, *options);
    case PPP_CONFIGURE_REJECT: return OnReject(*options);
    case PPP_TERMINATE_REQUEST: return OnTerminateRequest(packet);
    case PPP_TERMINATE_ACK: return OnTerminateAck();
    default: return OnOtherCode(packet);
    }
}

void Negotiation::Reply(const PppPacket& to, PPP_CODE code, std::span<const uint8_t> data) {
    if (code == PPP_CONFIGURE_ACK) DebugWrite("LCP Send ACK Message\n");
    if (code == PPP_CONFIGURE_NAK) DebugWrite("LCP Send NACK Message\n");
    sender_.Send(protocol_, code, to.identifier, data);
}

void Negotiation::RequestAgain() {
    if (IsOpened() && ++renegotiations_ > kMostRenegotiations) {
        DebugWrite("PPP: the peer negotiates again and again\n");
        state_ = PppState::Stopped;
        return;
    }
    SendConfigureRequest();
    if (WasAcknowledged()) state_ = PppState::ReqSent;
}

void Negotiation::Open() {
    const PppState from = state_;
    state_ = PppState::Opened;
    OnOpened(from);
}

void Negotiation::OnRequest(const PppPacket& packet, Options options) {
    if (IsTerminating()) return;
    if (IsOpened()) RequestAgain();
    if (HasGivenUp()) return;
    const bool acknowledged = CheckRequest(packet, options);
    if (state_ != PppState::AckRcvd) {
        state_ = acknowledged ? PppState::AckSent : PppState::ReqSent;
    } else if (acknowledged) {
        Open();
    }
}

void Negotiation::OnAck() {
    if (state_ == PppState::ReqSent) {
        state_ = PppState::AckRcvd;
    } else if (state_ == PppState::AckSent) {
        Open();
    } else if (WasAcknowledged()) {
        RequestAgain();
    }
}

void Negotiation::OnTerminateRequest(const PppPacket& packet) {
    Reply(packet, PPP_TERMINATE_ACK, packet.data);
    if (state_ == PppState::Stopping) {
        OnFinished(PppState::Starting);
    } else if (state_ != PppState::Closing) {
        state_ = IsOpened() ? PppState::Stopping : PppState::ReqSent;
    }
}

void Negotiation::OnTerminateAck() {
    if (IsTerminating()) {
        OnFinished(state_ == PppState::Closing ? PppState::Closed : PppState::Stopped);
    } else if (IsOpened()) {
        RequestAgain();
    } else if (state_ == PppState::AckRcvd) {
        state_ = PppState::ReqSent;
    }
}
