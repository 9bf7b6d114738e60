#include "update/net/pppoe/lcp.h"

#include <algorithm>

#include "update/net/addresses.h"

namespace {

enum LcpOption : uint8_t {
    kMru = 1,
    kCharacterMap = 2,
    kAuthenticationProtocol = 3,
    kMagicNumber = 5,
    kProtocolCompression = 7,
    kAddressCompression = 8,
    kChecksumAlternatives = 9,
};

void AddMagicNumber(ByteWriter& options, uint32_t number) {
    AddPppOption(options, kMagicNumber, BytesOf(__builtin_bswap32(number)));
}

void LogState(PppState state, uint8_t code) {
    switch (state) {
    case PppState::Closing: return DebugWrite("LCP Closing State\n");
    case PppState::Stopping: return DebugWrite("LCP Stopping State\n");
    case PppState::ReqSent: return DebugWrite("LCP Req Sent State\n");
    case PppState::AckRcvd: return DebugWrite("LCP Ack Rcvd State\n");
    case PppState::AckSent: return DebugWrite("LCP Ack Sent State\n");
    case PppState::Opened: return DebugPrint("LCP Open State\nreceived LCP code is %d\n", code);
    default: return;
    }
}

}  // namespace

LCPService::LCPService(PppSender& sender) : Negotiation(PPP_LCP, sender), magicNumber_(ClockValue()) {}

void LCPService::PPP_LCP_Interpret(const PppPacket& packet) {
    DebugPrint("LCPCurrentState = %x\nPPP_LCP_Interpret\n", State());
    LogState(State(), packet.code);
    Handle(packet);
}

void LCPService::SendConfigureRequest() {
    DebugWrite("PPP LCP Configure Request\nLCP Send Config Req\n");
    ByteWriter options;
    AddPppOption(options, kMru, BytesOf(__builtin_bswap16(kPppMru)));
    AddMagicNumber(options, magicNumber_);
    if (options.Failed()) return DebugWrite("LCP: no memory for a request, not sent\n");
    sender_.Request(PPP_LCP, PPP_CONFIGURE_REQUEST, options.Written());
}

void LCPService::SendTerminateRequest() {
    DebugWrite("PPP LCP Send Terminate Req\n");
    sender_.Request(PPP_LCP, PPP_TERMINATE_REQUEST, {});
}

bool LCPService::ChooseAuthentication(const PppOption& option) {
    const uint16_t protocol = ByteReader(option.value).U16BigEndian();
    if (protocol != PPP_CHAP && protocol != PPP_PAP) return false;
    DebugWrite(protocol == PPP_CHAP ? "PPP_CHAP_PROTOCOL\n" : "PPP_PAP_PROTOCOL\n");
    authentication_ = static_cast<PPP_PROTOCOL>(protocol);
    return true;
}

// A looped line: from now on our requests and echo replies carry another number, which the clock gives.
uint32_t LCPService::TakeNewMagicNumber() {
    const uint32_t taken = ClockValue();
    magicNumber_ = taken != magicNumber_ ? taken : ~taken;
    return magicNumber_;
}

// Our own number coming back suggests that the line is looped.
bool LCPService::IsOwnMagicNumber(const PppOption& option) const {
    return option.type == kMagicNumber && ByteReader(option.value).U32BigEndian() == magicNumber_;
}

bool LCPService::CheckRequest(const PppPacket& packet, Options options) {
    DebugWrite("LCP_Configure_Req_Check\n");
    authentication_.reset();
    ByteWriter suggested, rejected;
    for (const PppOption& option : options) {
        switch (option.type) {
        case kAuthenticationProtocol:
            if (!ChooseAuthentication(option))
                AddPppOption(suggested, option.type, BytesOf(__builtin_bswap16(PPP_PAP)));
            break;
        case kMagicNumber:
            if (IsOwnMagicNumber(option)) AddMagicNumber(suggested, TakeNewMagicNumber());
            break;
        case kMru:
        case kCharacterMap:
        case kProtocolCompression:
        case kAddressCompression:
        case kChecksumAlternatives: break;
        default: AddPppOption(rejected, option.type, option.value);
        }
    }
    // Without the whole answer there is none: the peer asks again.
    if (suggested.Failed() || rejected.Failed()) {
        DebugWrite("LCP: no memory for the answer to a request, not sent\n");
        return false;
    }
    if (suggested.Size() > 0) {
        Reply(packet, PPP_CONFIGURE_NAK, suggested.Written());
    } else if (rejected.Size() > 0) {
        Reply(packet, PPP_CONFIGURE_REJECT, rejected.Written());
    } else {
        Reply(packet, PPP_CONFIGURE_ACK, packet.data);
        return true;
    }
    return false;
}

void LCPService::OnNak(const PppPacket& packet, Options options) {
    const bool looped =
        std::ranges::any_of(options, [this](const PppOption& option) { return IsOwnMagicNumber(option); });
    if (looped) {
        ByteWriter suggested;
        AddMagicNumber(suggested, TakeNewMagicNumber());
        if (suggested.Failed()) {
            DebugWrite("LCP: no memory for a new magic number, not sent\n");
        } else {
            Reply(packet, PPP_CONFIGURE_NAK, suggested.Written());
        }
    }
    if (State() == PppState::ReqSent ? looped : !looped) RequestAgain();
}

void LCPService::OnReject(Options) {
    if (WasAcknowledged()) RequestAgain();
}

void LCPService::OnOpened(PppState from) {
    DebugWrite(from == PppState::AckRcvd ? "Tamro Set LCPCurrentState to OPENED\n" : "Set LCPCurrentState to OPEND\n");
}

void LCPService::OnCodeReject() {
    if (IsOpened()) {
        SendTerminateRequest();
        SetState(PppState::Stopping);
    } else {
        SetState(State() == PppState::Closing ? PppState::Closed : PppState::Stopped);
    }
}

void LCPService::SendEchoReply(const PppPacket& request) {
    if (request.data.size() < sizeof magicNumber_) return;
    DebugWrite("LCP Send Echo Reply\n");
    ByteWriter data;
    data.U32BigEndian(magicNumber_).Bytes(request.data.subspan(sizeof magicNumber_));
    if (data.Failed()) return DebugWrite("LCP: no memory for an echo reply, not sent\n");
    Reply(request, PPP_ECHO_REPLY, data.Written());
}

void LCPService::OnOtherCode(const PppPacket& packet) {
    if (packet.code == PPP_CODE_REJECT) {
        OnCodeReject();
    } else if (packet.code == PPP_ECHO_REQUEST) {
        if (!IsTerminating()) SendEchoReply(packet);
    } else if (packet.code != PPP_DISCARD_REQUEST && packet.code != PPP_PROTOCOL_REJECT &&
               !(packet.code == PPP_ECHO_REPLY && IsOpened())) {
        // Protocol-Reject is one of LCP's own codes, sent by a peer that does not run a protocol of ours (IPv6, or IP
        // itself): a Code-Reject would tell it that we do not know LCP.
        Reply(packet, PPP_CODE_REJECT, packet.whole);
    }
}
