#include "update/net/http.h"

#include <algorithm>

#include "platform/runtime/fallible.h"
#include "platform/runtime/scoped_event.h"
#include "update/net/addresses.h"
#include "update/net/dns.h"

namespace {

// A transfer must move on by a hundredth of its length or by 64 KB, whichever is less, in every 30 seconds.
constexpr uint64_t kProgressWindowSeconds = 30;
constexpr uint64_t kLeastProgressBytes = 64 * 1024;
constexpr uint64_t kLeastProgressShare = 100;

std::unique_ptr<HTTP_SESSION> gSession;
TransferProgress gTransfer;
bool (*gIsCancelled)();

void Publish(TransferProgress progress) {
    // A timer reads the two numbers.
    const ScopedTpl lock(TPL_NOTIFY);
    gTransfer = progress;
}

// Ends a transfer that is cancelled, outlasts its deadline or stalls, whatever the server keeps sending.
class TransferWatch : public WaitGuard {
public:
    TransferWatch(uint64_t seconds, const HttpResponseReader& response)
        : deadline_(ScopedEvent::Timer(seconds * kTimerUnitsPerSecond)),
          window_(ScopedEvent::Timer(kProgressWindowSeconds * kTimerUnitsPerSecond, TimerPeriodic)),
          seconds_(seconds),
          response_(response) {}

    bool IsReady() const { return deadline_ && window_; }
    void Count(size_t bytes) { arrived_ += bytes; }
    uint64_t Arrived() const { return arrived_; }

    EFI_STATUS Check() override {
        if (gIsCancelled && gIsCancelled()) {
            DebugWrite("Transfer cancelled\n");
            return EFI_ABORTED;
        }
        if (deadline_.Signalled()) {
            DebugPrint("Transfer not done within %d s\n", seconds_);
            return EFI_TIMEOUT;
        }
        if (!window_.Signalled()) return EFI_SUCCESS;
        const uint64_t expected = response_.Expected();
        const uint64_t least =
            expected ? std::min(expected / kLeastProgressShare, kLeastProgressBytes) : kLeastProgressBytes;
        const uint64_t progress = arrived_ - windowStart_;
        windowStart_ = arrived_;
        if (progress >= least) return EFI_SUCCESS;
        DebugPrint("Transfer stalled: %d bytes in %d s\n", progress, kProgressWindowSeconds);
        return EFI_TIMEOUT;
    }

private:
    ScopedEvent deadline_, window_;
    uint64_t seconds_;
    const HttpResponseReader& response_;
    uint64_t arrived_ = 0, windowStart_ = 0;
};

// The end of the connection, a silent server and a cancel are told apart from other failures of the network stack.
EFI_STATUS TransferFailure(EFI_STATUS status, const char* message) {
    if (status == EFI_CONNECTION_FIN || status == EFI_TIMEOUT || status == EFI_ABORTED) return status;
    DebugWrite(message);
    return kHttpFailure;
}

EFI_STATUS ReceiveSegments(Tcp4pack& tcp, HttpResponseReader& response, TransferWatch& watch) {
    for (;;) {
        std::string_view segment;
        EFI_STATUS status = tcp.AwaitSegment(segment, &watch);
        if (EFI_ERROR(status)) return TransferFailure(status, "Fail6\n");
        watch.Count(segment.size());
        status = response.Add(segment);
        if (EFI_ERROR(status) || response.IsComplete()) return status;
        Publish({response.Expected(), response.Received()});
        status = tcp.StartReceive();
        if (EFI_ERROR(status)) return TransferFailure(status, "Fail1\n");
    }
}

// Receives one response. `arrived` counts its bytes, so that a connection that died before the answer is told apart.
EFI_STATUS ReceiveResponse(HTTP_SESSION& session, PoolBuffer& body, uint64_t seconds, uint64_t& arrived) {
    body = {};
    arrived = 0;
    DebugWrite("HTTP ReceiveFile1\n");
    if (LogIfFailed(session.tcp.StartReceive(), "HTTP Receive Fail: %r\n")) {
        session.isOpen = false;
        return kHttpFailure;
    }

    DebugWrite("QWV HTTPReceive#1\n");
    HttpResponseReader response;
    TransferWatch watch(seconds, response);
    const EFI_STATUS status = watch.IsReady() ? ReceiveSegments(session.tcp, response, watch) : EFI_OUT_OF_RESOURCES;
    arrived = watch.Arrived();
    DebugPrint("ReceiveFile fin, Status = %r\n", status);
    Publish({});
    // What is left of a failed response would be taken for the next, so the connection is made anew.
    session.isOpen = !EFI_ERROR(status) && response.KeepsConnection();
    session.hasAnswered = true;
    if (EFI_ERROR(status) && response.StatusCode() != 0) {
        DebugPrint("HTTP transfer failed after status %d: %r\n", response.StatusCode(), status);
    }
    if (!EFI_ERROR(status)) body = response.TakeBody();
    return status;
}

EFI_STATUS OpenConnection(HTTP_SESSION& session) {
    Tcp4pack& tcp = session.tcp;
    session.isOpen = session.hasAnswered = false;
    DebugPrint("HTTP Connect\nOpen Protocol\nDeviceHandle=%x\n", session.device);
    EFI_STATUS status = tcp.OpenTcp4Instance(session.device, session.ImageHandle);
    if (LogIfFailed(status, "Open Tcp4 Protocol Fail\n")) return status;

    DebugWrite("Initialize Instance Data\n");
    status = tcp.InitializeInstanceData();
    if (LogIfFailed(status, "Initialize Instance Data Fail\n")) {
        tcp.CloseTcp4Instance();
        return status;
    }

    DebugWrite("Configure Instance\n");
    status = tcp.ConfigureTcp4Instance(session.server);
    if (LogIfFailed(status, "Configure Instance Fail\n")) return status;
    if (session.routes) status = tcp.AddRouteTable(*session.routes);
    if (LogIfFailed(status, "HTTP add route table fail\n")) return status;
    status = tcp.Connect();
    if (EFI_ERROR(status)) return status;
    DebugWrite("HTTP Start\n");
    session.isOpen = true;
    return status;
}

// Keeps what a connection needs for when it is made again: the caller's route table may be gone by then.
EFI_STATUS KeepRoutes(HTTP_SESSION& session, const EFI_IP4_IPCONFIG_DATA* routes) {
    session.routes.reset();
    session.routeTable = {};
    if (!routes) return EFI_SUCCESS;
    const size_t size = size_t{routes->RouteTableSize} * sizeof(EFI_IP4_ROUTE_TABLE);
    if (size != 0) {
        if (!routes->RouteTable) return EFI_INVALID_PARAMETER;
        session.routeTable = PoolBuffer::Copy({reinterpret_cast<const uint8_t*>(routes->RouteTable), size});
        if (!session.routeTable) return EFI_OUT_OF_RESOURCES;
    }
    session.routes = *routes;
    session.routes->RouteTable = reinterpret_cast<EFI_IP4_ROUTE_TABLE*>(session.routeTable.data());
    return EFI_SUCCESS;
}

EFI_STATUS DeviceHandle(QuorHttpProtocol*, size_t* count, EFI_HANDLE** handles) {
    return LocateDevices(EFI_TCP4_PROTOCOL::kServiceBindingGuid, "Locate Handle Buffer = %r\n", count, handles);
}

EFI_STATUS AsciiToIPv4(const char16_t* text, EFI_IPv4_ADDRESS* address) {
    const std::optional<EFI_IPv4_ADDRESS> parsed = text ? ParseIpv4(text) : std::nullopt;
    if (parsed && address) *address = *parsed;
    return EFI_SUCCESS;
}

EFI_STATUS HTTPInit(QuorHttpProtocol* self, HTTP_SESSION** session, const EFI_IPv4_ADDRESS* station,
                    const EFI_IPv4_ADDRESS* mask) {
    DebugWrite("HTTP Init Start\n");
    // The session in use stays, connected, until its successor exists.
    std::unique_ptr<HTTP_SESSION> created = TryMakeUnique<HTTP_SESSION>(self->ImageHandle, *station, *mask);
    if (!created) {
        DebugWrite("Allocate memory fail\n");
        return EFI_OUT_OF_RESOURCES;
    }
    gSession = std::move(created);
    self->HTTPptr = nullptr;
    *session = gSession.get();
    return EFI_SUCCESS;
}

EFI_STATUS HTTPConnect(QuorHttpProtocol*, EFI_HANDLE device, const EFI_IP4_IPCONFIG_DATA* routes,
                       HTTP_SESSION* session) {
    if (!device) return EFI_ABORTED;
    const EFI_STATUS status = KeepRoutes(*session, routes);
    if (EFI_ERROR(status)) return status;
    session->device = device;
    session->server = gResolvedServerAddress;
    return OpenConnection(*session);
}

EFI_STATUS GET_Idx(QuorHttpProtocol*, HTTP_SESSION* session, const char* host, const char* path) {
    if (!session || !host || !path) return EFI_INVALID_PARAMETER;
    PoolBuffer body;
    const EFI_STATUS status = FetchFile(*session, host, path, body, kIndexSeconds);
    DebugPrint("HTTP_RecieveFile end, Status = %r\ncontentBufferSize = %d\n", status, body.size());
    if (EFI_ERROR(status)) return status;

    std::optional<UpdateIndex> index = AnalyzeIdx({reinterpret_cast<const char*>(body.data()), body.size()});
    if (!index) return EFI_OUT_OF_RESOURCES;
    session->index = std::move(*index);
    const IdexData& newest = session->index.newest;
    session->IdexDataptr = &newest;
    DebugWrite("Final (HTTPptr->IdexDataptr)->Module_name = <null>\n");  // No index names its module.
    DebugPrint("Final (HTTPptr->IdexDataptr)->Version = %04d\n", newest.Version);
    DebugPrint("Final (HTTPptr->IdexDataptr)->ROMPath = %s\n", newest.ROMPath);
    DebugPrint("Final (HTTPptr->IdexDataptr)->Name = %s\n", newest.Name);
    return status;
}

EFI_STATUS HTTPDisconnect(QuorHttpProtocol*, HTTP_SESSION* session) {
    DebugWrite("Tamro: HTTP Disconnect\n");
    return session ? session->tcp.Disconnect() : EFI_INVALID_PARAMETER;
}

}  // namespace

QuorHttpProtocol gHttpProtocol = {
    .DeviceHandle = DeviceHandle,
    .AsciiToIPv4 = AsciiToIPv4,
    .HTTPInit = HTTPInit,
    .HTTPConnect = HTTPConnect,
    .GET_Idx = GET_Idx,
    .HTTPDisconnect = HTTPDisconnect,
};

TransferProgress CurrentTransfer() { return gTransfer; }

EFI_STATUS HTTP_GET(HTTP_SESSION& session, std::string_view host, std::string_view path) {
    std::optional<std::string> request = BuildGetRequest(host, path);
    if (request && !EFI_ERROR(session.tcp.HttpTransmit(std::move(*request)))) return EFI_SUCCESS;
    DebugWrite("GET Fail\n");
    return kHttpFailure;
}

EFI_STATUS HTTP_RecieveFile(HTTP_SESSION& session, PoolBuffer& body, uint64_t seconds) {
    uint64_t arrived;
    return ReceiveResponse(session, body, seconds, arrived);
}

EFI_STATUS FetchFile(HTTP_SESSION& session, std::string_view host, std::string_view path, PoolBuffer& body,
                     uint64_t seconds) {
    if (!BuildGetRequest(host, path)) {
        DebugWrite("GET Fail\n");
        return kHttpFailure;
    }
    bool isRetry = false;
    if (!session.isOpen) {
        DebugWrite("HTTP connection closed, connecting again\n");
        if (EFI_ERROR(OpenConnection(session))) return kHttpFailure;
        isRetry = true;
    }
    for (;;) {
        // Only a connection that served an answer before can have been closed by the server in the meantime.
        const bool mayRetry = !isRetry && session.hasAnswered;
        EFI_STATUS status = HTTP_GET(session, host, path);
        DebugPrint("HTTP_GET Status = %r\n", status);
        uint64_t arrived = 0;
        if (!EFI_ERROR(status)) status = ReceiveResponse(session, body, seconds, arrived);
        if (!EFI_ERROR(status) || !mayRetry || arrived != 0 || status == EFI_ABORTED) return status;
        DebugPrint("HTTP kept connection failed before the answer (%r), connecting again\n", status);
        if (EFI_ERROR(OpenConnection(session))) return status;
        isRetry = true;
    }
}

void SetTransferCancel(bool (*isCancelled)()) { gIsCancelled = isCancelled; }
