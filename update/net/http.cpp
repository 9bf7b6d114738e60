#include "update/net/http.h"

#include "platform/runtime/fallible.h"
#include "update/net/addresses.h"
#include "update/net/dns.h"

namespace {

std::unique_ptr<HTTP_SESSION> gSession;
TransferProgress gTransfer;

void Publish(TransferProgress progress) {
    // A timer reads the two numbers.
    const ScopedTpl lock(TPL_NOTIFY);
    gTransfer = progress;
}

// The end of the connection and a silent server are told apart from other failures of the network stack.
EFI_STATUS TransferFailure(EFI_STATUS status, const char* message) {
    if (status == EFI_CONNECTION_FIN || status == EFI_TIMEOUT) return status;
    DebugWrite(message);
    return kHttpFailure;
}

EFI_STATUS ReceiveSegments(Tcp4pack& tcp, HttpResponseReader& response) {
    for (;;) {
        std::string_view segment;
        EFI_STATUS status = tcp.AwaitSegment(segment);
        if (EFI_ERROR(status)) return TransferFailure(status, "Fail6\n");
        status = response.Add(segment);
        if (EFI_ERROR(status) || response.IsComplete()) return status;
        Publish({response.Expected(), response.Received()});
        status = tcp.StartReceive();
        if (EFI_ERROR(status)) return TransferFailure(status, "Fail1\n");
    }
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
    Tcp4pack& tcp = session->tcp;
    DebugPrint("HTTP Connect\nOpen Protocol\nDeviceHandle=%x\n", device);
    EFI_STATUS status = tcp.OpenTcp4Instance(device, session->ImageHandle);
    if (LogIfFailed(status, "Open Tcp4 Protocol Fail\n")) return status;

    DebugWrite("Initialize Instance Data\n");
    status = tcp.InitializeInstanceData();
    if (LogIfFailed(status, "Initialize Instance Data Fail\n")) {
        tcp.CloseTcp4Instance();
        return status;
    }

    DebugWrite("Configure Instance\n");
    status = tcp.ConfigureTcp4Instance(gResolvedServerAddress);
    if (LogIfFailed(status, "Configure Instance Fail\n")) return status;
    if (routes) status = tcp.AddRouteTable(*routes);
    if (LogIfFailed(status, "HTTP add route table fail\n")) return status;
    status = tcp.Connect();
    if (!EFI_ERROR(status)) DebugWrite("HTTP Start\n");
    return status;
}

EFI_STATUS GET_Idx(QuorHttpProtocol*, HTTP_SESSION* session, const char* host, const char* path) {
    if (!session || !host || !path) return EFI_INVALID_PARAMETER;
    EFI_STATUS status = HTTP_GET(*session, host, path);
    DebugPrint("GET_Idx Status = %r\n", status);
    if (LogIfFailed(status, "HTTP_GET cmd fail\n")) return status;

    PoolBuffer body;
    status = HTTP_RecieveFile(*session, body);
    DebugPrint("HTTP_RecieveFile end, Status = %r\ncontentBufferSize = %d\n", status, body.size());
    if (EFI_ERROR(status)) return status;

    session->index = AnalyzeIdx({reinterpret_cast<const char*>(body.data()), body.size()});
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

EFI_STATUS HTTP_RecieveFile(HTTP_SESSION& session, PoolBuffer& body) {
    body = {};
    DebugWrite("HTTP ReceiveFile1\n");
    if (LogIfFailed(session.tcp.StartReceive(), "HTTP Receive Fail: %r\n")) return kHttpFailure;

    DebugWrite("QWV HTTPReceive#1\n");
    HttpResponseReader response;
    const EFI_STATUS status = ReceiveSegments(session.tcp, response);
    DebugPrint("ReceiveFile fin, Status = %r\n", status);
    Publish({});
    if (!EFI_ERROR(status)) body = response.TakeBody();
    return status;
}
