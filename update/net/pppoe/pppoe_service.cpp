#include "update/net/pppoe/pppoe_service.h"

#include "platform/runtime/hardware.h"
#include "platform/runtime/pool.h"
#include "update/net/addresses.h"

namespace {

constexpr uint64_t kTimerPeriod = kTimerUnitsPerSecond / 2;
// The frames that the session does not want are counted, and the count logged once a second.
constexpr uint32_t kTicksPerDropReport = 2;
// RFC 1661's restart timer and Max-Configure: a request that is not answered goes out again after three seconds,
// ten times in all, which is what a concentrator waits for before it gives up on the client.
constexpr uint64_t kRestartTime = 3 * kTimerUnitsPerSecond;
constexpr uint32_t kMostRequests = 10;
constexpr uint16_t kDelayPort = 0xEB;
constexpr int kDelayReads = 10;
// How the bring-up reports a connection that ended under it, apart from a failed negotiation or a refused login.
constexpr EFI_STATUS kSessionEnded = EFI_CONNECTION_RESET;
constexpr EFI_STATUS kLinkLost = EFI_ABORTED;

void ShortDelay() {
    for (int i = 0; i < kDelayReads; ++i) IoRead8(kDelayPort);
}

void WithdrawPppoeData() {
    if (auto* data = LocateProtocol<QuorPppoeData>()) data->active = false;
}

EFI_STATUS FindOrInstallPppoeData(EFI_HANDLE image, QuorPppoeData*& data) {
    EFI_STATUS status = LocateProtocol(&data);
    if (status != EFI_NOT_FOUND) {
        LogIfFailed(status, "QuorPppoeData LocateProtocol fail Status=%r\n");
        return status;
    }
    PoolPtr<QuorPppoeData> created(static_cast<QuorPppoeData*>(PoolAllocZero(sizeof(QuorPppoeData))));
    status = created ? InstallProtocol(created.get(), &image) : EFI_OUT_OF_RESOURCES;
    DebugPrint("QuorPppoeData InstallProtocolInterface Status=%r\n", status);
    if (!EFI_ERROR(status)) data = created.release();
    return status;
}

// Logs why a phase failed: the end of the session, or the phase's own `message`.
EFI_STATUS LogPhaseFailure(EFI_STATUS status, const char* message) {
    if (status == kSessionEnded)
        DebugWrite("PPPOE session ended by the concentrator\n");
    else if (EFI_ERROR(status))
        DebugWrite(message);
    return status;
}

void LogMacAddress(const char* name, const MacAddress& a) {
    DebugPrint("IpConfigPtr->%a = %X %X %X %X %X %X\n", name, a[0], a[1], a[2], a[3], a[4], a[5]);
}

}  // namespace

PPPOEService::PPPOEService(EFI_HANDLE image, const PPPOE_CONFIG& config) : image_(image), ppp_(*this, config) {}

PPPOEService::~PPPOEService() {
    if (timer_) Stop();
}

EFI_STATUS PPPOEService::Open(EFI_HANDLE device) {
    const EFI_STATUS status = port_.Open(device, image_);
    if (EFI_ERROR(status)) return status;
    DebugPrint("Init PPPOE Configuratrion Table\nConfigPtr->Login_Name = %a\n", ppp_.login.Name());
    DebugWrite("Init PPPOE Address\nEnd init environment\n");
    return status;
}

EFI_STATUS PPPOEService::StartTimer() {
    DebugWrite("Init Event Start\n");
    const auto notify = [](EFI_EVENT, void* service) { static_cast<PPPOEService*>(service)->OnTimer(); };
    timer_ = ScopedEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_CALLBACK, notify, this);
    if (LogIfFailed(timer_ ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES, "CreateEvent() = %r\n")) return EFI_OUT_OF_RESOURCES;
    const EFI_STATUS status = gBS->SetTimer(timer_.Get(), TimerPeriodic, kTimerPeriod);
    if (LogIfFailed(status, "Set Timer Error, %r\n")) timer_.Close();
    return status;
}

void PPPOEService::OnTimer() {
    if (++ticks_ % kTicksPerDropReport == 0) {
        if (const uint32_t dropped = port_.TakeDropped()) DebugPrint("PPPOE dropped %d other frames\n", dropped);
    }
    switch (const State state = state_) {
    case State::PadiSent: return Retry("PADI", &PPPOEService::SendPadi);
    case State::PadrSent: return Retry("PADR", &PPPOEService::SendPadr);
    case State::Session:
        if (ppp_.lcp.HasGivenUp()) failure_ = Failure::Lcp;
        if (ppp_.ipcp.HasGivenUp()) failure_ = Failure::Ipcp;
        return;
    default: DebugPrint("PPPOE Debug Message:strange state %d\n", state);
    }
}

void PPPOEService::OnFrame(const PppoeFrame& frame) {
    if (frame.etherType == kEtherTypeDiscovery) return OnDiscoveryFrame(frame);
    if (frame.etherType == kEtherTypeSession) return OnSessionFrame(frame);
}

void PPPOEService::OnSessionFrame(const PppoeFrame& frame) {
    DebugWrite("Receive Session Phase\n");
    if (frame.code != PPPOE_SESSION_DATA) return DebugWrite("Session stage packet with non-0 code\n");
    if (state_ != State::Session || frame.sessionId != sessionId_) return DebugWrite("Session id is no match\n");
    if (frame.source != peer_) return DebugWrite("Packet not from expected server\n");
    if (frame.destination != port_.Address()) return DebugWrite("Packet is not directly for us\n");
    ppp_.Dispatch(frame.payload);
}

void PPPOEService::SendPpp(std::span<const uint8_t> payload) { Send(peer_, PPPOE_SESSION_DATA, sessionId_, payload); }

// Sends the protocol's request and waits for its goal, sending it again on the restart timer. A session that the
// concentrator ended is EFI_CONNECTION_RESET, a peer that stays silent EFI_TIMEOUT, any other failure `failure`.
template <typename Condition>
EFI_STATUS PPPOEService::RunPhase(PPP_PROTOCOL protocol, Condition isDone, EFI_STATUS failure) {
    const ScopedEvent restart = ScopedEvent::Timer(kRestartTime, TimerPeriodic);
    const auto failed = [&] { return failure_ == Failure::Link ? kSessionEnded : failure; };
    {
        const ScopedTpl lock(TPL_CALLBACK);
        if (failure_ != Failure::None || !ppp_.Output(protocol)) return failed();
    }
    for (uint32_t requests = 1; !isDone(); ShortDelay()) {
        if (failure_ != Failure::None) return failed();
        if (!restart.Signalled()) continue;
        if (requests == kMostRequests) return EFI_TIMEOUT;
        const ScopedTpl lock(TPL_CALLBACK);
        if (!isDone()) ppp_.Restart(protocol);
        ++requests;
    }
    return EFI_SUCCESS;
}

EFI_STATUS PPPOEService::Authenticate() {
    const std::optional<PPP_PROTOCOL> protocol = ppp_.lcp.Authentication();
    if (!protocol) return EFI_SUCCESS;
    const bool isChap = protocol == PPP_CHAP;
    DebugWrite(isChap ? "!!PPP CHAP Configure Request!!\n" : "!!PPP PAP Configure Request!!\n");
    const auto isAnswered = [this] { return ppp_.login.Result() != LoginResult::Pending; };
    // Only an answer refuses the login: a link that closes or falls silent meanwhile is a failure of the link.
    const EFI_STATUS status = RunPhase(*protocol, isAnswered, kLinkLost);
    if (ppp_.login.Result() == LoginResult::Refused) {
        failure_ = isChap ? Failure::Chap : Failure::Pap;
        DebugWrite(isChap ? "CHAP_FAIL\n" : "PAP_FAIL\n");
        return EFI_INVALID_PARAMETER;
    }
    return LogPhaseFailure(
        status, isChap ? "CHAP: the link failed before an answer\n" : "PAP: the link failed before an answer\n");
}

EFI_STATUS PPPOEService::BringUp(EFI_IPv4_ADDRESS& address, EFI_IPv4_ADDRESS& dnsServer) {
    DebugWrite("PPPOE Session Phase start\n");
    if (state_ != State::Session) return EFI_NOT_READY;

    DebugWrite("!!PPP LCP Configure Request!!\n");
    EFI_STATUS status = RunPhase(
        PPP_LCP, [this] { return ppp_.lcp.IsOpened(); }, EFI_UNSUPPORTED);
    if (EFI_ERROR(LogPhaseFailure(status, "LCP_FAIL\n"))) return status;
    status = Authenticate();
    if (EFI_ERROR(status)) return status;
    DebugWrite("!!PPP IPCP Configure Request!!\n");
    status = RunPhase(
        PPP_IPCP, [this] { return ppp_.ipcp.IsOpened(); }, EFI_UNSUPPORTED);
    if (EFI_ERROR(LogPhaseFailure(status, "IPCP_FAIL\n"))) return status;

    address = ppp_.ipcp.Address();
    dnsServer = ppp_.ipcp.PrimaryDns();
    DebugWrite("!!PPP Connect IpConfig!!\n");
    LogAddress("PPPoE address %d.%d.%d.%d\n", address);
    LogAddress("PPPoE name server %d.%d.%d.%d\n", dnsServer);
    status = Publish();
    LogIfFailed(status, "Init_MnpConfig = %r\n");
    return status;
}

EFI_STATUS PPPOEService::Publish() {
    QuorPppoeData* data = nullptr;
    const EFI_STATUS status = FindOrInstallPppoeData(image_, data);
    if (EFI_ERROR(status)) return status;
    const ScopedTpl lock(TPL_CALLBACK);
    *data = {.active = true,
             .ClientAddress = port_.Address(),
             .ServerAddress = peer_,
             .reserved = data->reserved,
             .etherType = kEtherTypeSession,
             .versionAndType = kPppoeVersionAndType,
             .code = PPPOE_SESSION_DATA,
             .sessionId = __builtin_bswap16(sessionId_),
             .pppProtocol = PPP_IPV4};
    LogMacAddress("ClientAddress", data->ClientAddress);
    LogMacAddress("ServerAddress", data->ServerAddress);
    return status;
}

EFI_STATUS PPPOEService::Stop() {
    DebugWrite("PPPOE_Stop start\n");
    const ScopedTpl lock(TPL_CALLBACK);
    WithdrawPppoeData();
    // Whatever the driver says, the timer and the receive must not outlive the connection.
    const EFI_STATUS status = port_.SetEtherType(kEtherTypeDiscovery);
    LogIfFailed(status, "Change Discovery Mode = %r\n");
    DebugWrite("PPPOE Stop\n");
    PPPOETerminate();
    port_.StopReceiving();
    timer_.Close();
    ppp_.login.Forget();
    return status;
}
