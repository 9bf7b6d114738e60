#include "update/net/pppoe/ipcp.h"

#include "update/net/addresses.h"

namespace {

EFI_IPv4_ADDRESS AddressIn(const PppOption& option) { return ByteReader(option.value).Read<EFI_IPv4_ADDRESS>(); }

// Ack-Sent is where a connection usually stalls, so its steps are traced.
const char* TraceOf(uint8_t code) {
    switch (code) {
    case PPP_CONFIGURE_REQUEST: return "before NCP_Configure_Req_Check";
    case PPP_CONFIGURE_ACK: return nullptr;
    case PPP_CONFIGURE_NAK: return "before NCP_Configure_Nak_Check";
    case PPP_CONFIGURE_REJECT: return "before NCP_IP_Configure_Reject_Check";
    case PPP_TERMINATE_REQUEST: return "before LCP_Send_Terminate_Ack";
    case PPP_TERMINATE_ACK: return "PPP_LCP_Terminate_Ack";
    default: return "before LCP_Send_Code_Reject";
    }
}

void TraceResult(uint8_t code, PppState state) {
    const auto statusIf = [](bool succeeded) { return succeeded ? EFI_SUCCESS : EFI_UNSUPPORTED; };
    switch (code) {
    case PPP_CONFIGURE_REQUEST:
        return DebugPrint("PPP_LCP_Configure_Request Status = %x\n", statusIf(state == PppState::AckSent));
    case PPP_CONFIGURE_NAK: return DebugPrint("NCP_Configure_Nak_Check Status = %x\n", EFI_SUCCESS);
    case PPP_CONFIGURE_REJECT:
        return DebugPrint("NCP_IP_Configure_Reject_Check Status = %x\n", statusIf(state != PppState::Stopped));
    case PPP_TERMINATE_REQUEST: return DebugPrint("LCP_Send_Terminate_Ack Status = %x\n", EFI_SUCCESS);
    }
}

}  // namespace

void IPCPService::Interpret(const PppPacket& packet) {
    DebugWrite("PPP NCP IP Interpret\n");
    if (State() != PppState::AckSent) return Handle(packet);
    DebugWrite("NCP_IP_Ack_Sent_State before switch\n");
    if (const char* step = TraceOf(packet.code)) DebugPrint("PPP_LCP_Configure_Request %a\n", step);
    Handle(packet);
    TraceResult(packet.code, State());
}

void IPCPService::SendConfigureRequest() {
    ByteWriter options;
    for (const Field* field : {&address_, &primaryDns_, &secondaryDns_}) {
        if (field->requested) AddPppOption(options, field->option, BytesOf(field->value));
    }
    if (options.Failed()) return DebugWrite("IPCP: no memory for a request, not sent\n");
    sender_.Request(PPP_IPCP, PPP_CONFIGURE_REQUEST, options.Written());
}

// Null for an option that is none of ours, or has the wrong size for it.
IPCPService::Field* IPCPService::FieldOf(const PppOption& option) {
    for (Field* field : {&address_, &primaryDns_, &secondaryDns_}) {
        if (field->option == option.type && option.value.size() == sizeof field->value) return field;
    }
    return nullptr;
}

bool IPCPService::CheckRequest(const PppPacket& packet, Options options) {
    ByteWriter rejected;
    for (const PppOption& option : options) {
        Field* field = FieldOf(option);
        if (field) LogAddress(FormatAscii("PPPoE %a IP = ", field->logName) + "%d.%d.%d.%d\n", AddressIn(option));
        // The address in the peer's request is its own, not ours.
        if (field == &address_) continue;
        if (field && AddressIn(option) != EFI_IPv4_ADDRESS{}) {
            field->value = AddressIn(option);
        } else {
            AddPppOption(rejected, option.type, option.value);
        }
    }
    // Without the whole answer there is none: the peer asks again.
    if (rejected.Failed()) {
        DebugWrite("IPCP: no memory for the answer to a request, not sent\n");
        return false;
    }
    const bool acceptable = rejected.Size() == 0;
    Reply(packet, acceptable ? PPP_CONFIGURE_ACK : PPP_CONFIGURE_REJECT, acceptable ? packet.data : rejected.Written());
    return acceptable;
}

void IPCPService::OnNak(const PppPacket& packet, Options options) {
    ByteWriter rejected;
    for (const PppOption& option : options) {
        if (Field* field = FieldOf(option)) {
            field->value = AddressIn(option);
        } else {
            AddPppOption(rejected, option.type, option.value);
        }
    }
    if (rejected.Failed()) DebugWrite("IPCP: no memory for a rejection, not sent\n");
    if (rejected.Size() > 0) Reply(packet, PPP_CONFIGURE_REJECT, rejected.Written());
    RequestAgain();
}

EFI_STATUS IPCPService::NCP_IP_Configure_Reject_Check(Options options) {
    size_t length = 0;
    for (const PppOption& option : options) length += sizeof option.type + sizeof(uint8_t) + option.value.size();
    DebugPrint("[NCP_IP_Configure_Reject_Check] ALLTypeLength = %x\n", length);
    EFI_STATUS status = EFI_SUCCESS;
    for (const PppOption& option : options) {
        DebugPrint("[NCP_IP_Configure_Reject_Check] Type = %x\n", option.type);
        Field* field = FieldOf(option);
        if (field == &address_) {
            status = EFI_UNSUPPORTED;
        } else if (field) {
            field->requested = false;
        }
    }
    DebugPrint("[NCP_IP_Configure_Reject_Check] Status = %x\n", status);
    return status;
}

void IPCPService::OnReject(Options options) {
    // The connection can do without name servers, but not without an address.
    const bool fatal = EFI_ERROR(NCP_IP_Configure_Reject_Check(options));
    if (IsTerminating()) {
        if (!fatal) OnFinished(PppState::Stopped);
    } else if (!fatal) {
        RequestAgain();
    } else if (IsOpened()) {
        lcp_.SendTerminateRequest();
        SetState(PppState::Stopping);
    } else {
        OnFinished(PppState::Stopped);
    }
}

void IPCPService::OnOtherCode(const PppPacket& packet) {
    if (packet.code != PPP_ECHO_REPLY || !IsTerminating()) Reply(packet, PPP_CODE_REJECT, packet.whole);
}

void IPCPService::OnOpened(PppState from) {
    if (from == PppState::AckSent) DebugWrite("IPCP Current State = OPENED\n");
}

void IPCPService::OnFinished(PppState state) {
    SetState(state);
    lcp_.SetState(state);
}
