// The discovery stage: finding an access concentrator, being granted a session, and ending it.
#include <algorithm>

#include "platform/runtime/fallible.h"
#include "update/net/addresses.h"
#include "update/net/pppoe/pppoe_service.h"

namespace {

constexpr uint32_t kMostRetries = 5;
constexpr size_t kWaitMicroseconds = 1000;
// What a request of 82 bytes has room for beside its headers and the other two tags.
constexpr size_t kLongestCookie = 42;

bool Drop(const char* reason) {
    DebugWrite(reason);
    return false;
}

bool IsText(std::span<const uint8_t> value, std::string_view text) {
    return std::ranges::equal(value, BytesOfRange(text));
}

bool HasWrongHostUniqLength(const PppoeTags& tags, const char* message) {
    if (!tags.hostUniq || tags.hostUniq->size() == sizeof(uint32_t)) return false;
    DebugPrint(message, tags.hostUniq->size());
    return true;
}

uint32_t HostUniqOf(const PppoeTags& tags) { return ByteReader(*tags.hostUniq).U32(); }

// A tag's value, kept beyond its frame. Nothing when memory is short for it.
std::optional<std::vector<uint8_t>> KeptValue(std::span<const uint8_t> value) {
    std::vector<uint8_t> kept;
    if (!TryReserve(kept, value.size())) return std::nullopt;
    kept.assign(value.begin(), value.end());
    return kept;
}

}  // namespace

EFI_STATUS PPPOEService::Discover() {
    DebugWrite("PPPOE Discovery Phase\n");
    // Once stopped there is no timer, which alone would end the wait.
    if (!timer_) return EFI_NOT_READY;
    EFI_STATUS status;
    {
        const ScopedTpl lock(TPL_CALLBACK);
        state_ = State::PadiSent;
        failure_ = Failure::None;
        retries_ = 0;
        SendPadi();
        status = port_.StartReceiving();
    }
    while (state_ != State::Session && failure_ == Failure::None) gBS->Stall(kWaitMicroseconds);
    if (state_ == State::Session) return status;
    DebugWrite("Discovery fail\n");
    return EFI_UNSUPPORTED;
}

void PPPOEService::Send(const MacAddress& to, PPPOE_CODE code, uint16_t sessionId, std::span<const uint8_t> payload) {
    const uint16_t etherType = code == PPPOE_SESSION_DATA ? kEtherTypeSession : kEtherTypeDiscovery;
    port_.PPPOE_Send_Frame({to, port_.Address(), etherType, code, sessionId, payload});
}

void PPPOEService::SendPadi() {
    DebugWrite("PPPOE PADI\n");
    ByteWriter tags;
    AddPppoeTag(tags, TAG_SERVICE_NAME, BytesOfRange(serviceName_));
    AddPppoeTag(tags, TAG_HOST_UNIQ, BytesOf(++hostUniq_));
    if (tags.Failed()) return DebugWrite("No memory for a PADI, not sent\n");
    Send(kBroadcastAddress, PPPOE_PADI, 0, tags.Written());
}

void PPPOEService::SendPadr() {
    DebugWrite("PPPOE PADR\n");
    ByteWriter tags;
    if (!serviceName_.empty()) AddPppoeTag(tags, TAG_SERVICE_NAME, BytesOfRange(serviceName_));
    AddPppoeTag(tags, TAG_HOST_UNIQ, BytesOf(++hostUniq_));
    if (acCookie_) AddPppoeTag(tags, TAG_AC_COOKIE, *acCookie_);
    if (tags.Failed()) return DebugWrite("No memory for a PADR, not sent\n");
    Send(peer_, PPPOE_PADR, 0, tags.Written());
}

void PPPOEService::SendPadt() {
    DebugWrite("PPPOE PADT\n");
    Send(peer_, PPPOE_PADT, sessionId_, {});
}

void PPPOEService::Retry(const char* name, void (PPPOEService::*send)()) {
    DebugPrint("PPPOE Debug Message:Timing State %a\n", name);
    if (retries_ < kMostRetries) {
        DebugPrint("PPPOE Debug Message:sending %a\n", name);
        ++retries_;
        return (this->*send)();
    }
    DebugPrint("PPPOE Debug Message:%a retries exceeded\n", name);
    failure_ = Failure::Link;
    PPPOETerminate();
}

bool PPPOEService::Expects(const PppoeFrame& frame, State state, const char* broadcastMessage) const {
    if (frame.destination == kBroadcastAddress) return Drop(broadcastMessage);
    if (const State current = state_; current != state) {
        DebugPrint("State Error: %d\n", current);
        return false;
    }
    // Anyone may make an offer, but from then on only the chosen concentrator is listened to.
    return state == State::PadiSent || frame.source == peer_ || Drop("Packet not from expected server\n");
}

void PPPOEService::OnDiscoveryFrame(const PppoeFrame& frame) {
    DebugWrite("Receive Discovery Session\n");
    const std::optional<PppoeTags> tags = ParsePppoeTags(frame.payload);
    if (!tags) return DebugWrite("Tags is Invalid\n");
    switch (frame.code) {
    case PPPOE_PADO:
        if (frame.sessionId != 0) return DebugWrite("PADO with nonzero session id\n");
        if (Expects(frame, State::PadiSent, "PADO Destion is broadcast address\n")) OnOffer(frame, *tags);
        break;
    case PPPOE_PADS:
        if (Expects(frame, State::PadrSent, "PADO Destion is broadcast address\n")) OnConfirmation(frame, *tags);
        break;
    case PPPOE_PADT:
        if (frame.sessionId == 0) return DebugWrite("PADT with 0 session id\n");
        if (Expects(frame, State::Session, "PADT Destion is broadcast address\n")) OnTermination(frame);
        break;
    default: DebugPrint("PPPOE Debug Message: unkown packet code 0x%x\n", frame.code);
    }
}

bool PPPOEService::IsAcceptableOffer(const PppoeTags& tags) const {
    if (HasWrongHostUniqLength(tags, "Host-Uniq tag has wrong length: %x\n")) return false;
    if (!tags.hostUniq) return Drop("HaveHostUniq = 0\n");
    if (!tags.acName) return Drop("ACName == NULL\n");
    if (tags.error) return Drop("ERROR Type\n");
    if (HostUniqOf(tags) != hostUniq_) {
        DebugPrint("HostUniq = %x PPPOEService->PPPOEHostUniq = %x\n", HostUniqOf(tags), hostUniq_);
        return false;
    }
    if (std::ranges::none_of(tags.serviceNames, [this](auto name) { return IsText(name, serviceName_); })) {
        return Drop("CheckPassFlag = 0\n");
    }
    return !tags.acCookie || tags.acCookie->size() <= kLongestCookie || Drop("AC Cookie is too long\n");
}

bool PPPOEService::MatchesRecord(const PppoeTags& tags) const {
    if (acName_ && !std::ranges::equal(*acName_, *tags.acName)) {
        DebugPrint("ConfigData->ACName is %s\nReceived ACName is %s\n", TagText(*acName_), TagText(*tags.acName));
        return Drop("AC Name different with earlier record\n");
    }
    return !acCookie_ || !tags.acCookie || std::ranges::equal(*acCookie_, *tags.acCookie) ||
           Drop("AC Cookie different with earlier record\n");
}

void PPPOEService::OnOffer(const PppoeFrame& frame, const PppoeTags& tags) {
    DebugWrite("PPPOE Receive PADO\n");
    if (!IsAcceptableOffer(tags) || !MatchesRecord(tags)) return;
    // The name may fill the frame.
    std::optional<std::vector<uint8_t>> acName = KeptValue(*tags.acName), acCookie;
    if (tags.acCookie) acCookie = KeptValue(*tags.acCookie);
    if (!acName || (tags.acCookie && !acCookie)) return DebugWrite("No memory for the offer, dropped\n");
    acName_ = std::move(acName);
    if (acCookie) acCookie_ = std::move(acCookie);
    peer_ = frame.source;
    state_ = State::PadrSent;
    retries_ = 0;
    SendPadr();
}

void PPPOEService::OnConfirmation(const PppoeFrame& frame, const PppoeTags& tags) {
    DebugWrite("PPPOE Receive PADS\n");
    for (const auto name : tags.serviceNames) DebugPrint("ServiceName = %a\n", TagText(name));
    if (tags.serviceNames.size() > 1) DebugWrite("more than one service name received\n");
    if (HasWrongHostUniqLength(tags, "Host-Uniq tag has wrong length: %d\n")) return;
    if (!tags.hostUniq || tags.serviceNames.empty() || (tags.error && frame.sessionId != 0)) return;
    if (HostUniqOf(tags) != hostUniq_) return DebugPrint("wrong Host-Uniq: 0x%x\n", HostUniqOf(tags));
    if (tags.error) return DebugPrint("ErrorType: %s\n", tags.error);

    sessionId_ = frame.sessionId;
    if (!serviceName_.empty() && !IsText(tags.serviceNames.back(), serviceName_)) {
        SendPadt();
        failure_ = Failure::Link;
        return PPPOETerminate();
    }
    state_ = State::Session;
    retries_ = 0;
    // The filter takes one type or all, and the concentrator may end the session with a discovery frame at any time.
    LogIfFailed(port_.SetEtherType(kEveryEtherType), "Mnp Configuration Data Fail = %r\n");
    port_.KeepTo(peer_);
    ppp_.LinkUp();
}

void PPPOEService::OnTermination(const PppoeFrame& frame) {
    DebugWrite("PPPOEReceivePADT");
    if (frame.sessionId != sessionId_) return;
    state_ = State::Ended;
    failure_ = Failure::Link;
}

void PPPOEService::PPPOETerminate() {
    DebugWrite("PPPOETerminate\n");
    if (state_ == State::Idle) return DebugWrite("PPPOE Current State is IDLE\n");
    if (state_ == State::Session) SendPadt();
    state_ = State::Idle;
    port_.KeepToAny();
    DebugWrite("PPPOEState set to IDLE\n");
    serviceName_ = {};
    acName_.reset();
    acCookie_.reset();
}
