#include "update/net/tcp_session.h"

#include "update/net/addresses.h"

namespace {

constexpr uint16_t kHttpPort = 80;
constexpr uint8_t kTimeToLive = 128;
constexpr uint64_t kTimeoutSeconds = 30;

constexpr EFI_TCP4_OPTION kOptions{
    .ReceiveBufferSize = 65535,
    .SendBufferSize = 65535,
    .MaxSynBackLog = 5,
    .ConnectionTimeout = 15,
    .DataRetries = 12,
    .FinTimeout = 2,
    .TimeWaitTimeout = 1,
    .KeepAliveProbes = 6,
    .KeepAliveTime = 7200,
    .KeepAliveInterval = 30,
    .EnableNagle = true,
};

constexpr ChildMessages kMessages{
    .locate = "Locate Tcp4 Binding Protocol\n",
    .locateFailed = "Locate Tcp4 Binding Protocol Fail\n",
    .create = "Create Tcp Instance\n",
    .createFailed = "Create Tcp Instance Fail\n",
    .open = "Open Tcp Protocol\n",
    .openFailed = "Open Tcp Protocol Fail\n",
    .close = "Debug: Close TCP4 Protocol\n",
    .closeFailed = "gBS->CloseProtocol(Tcp4) = %r\n",
    .destroy = "Debug: Destroy child\n",
    .destroyFailed = "TcpSb->DestroyChild() = %r\n",
    .destroyed = "Debug: Destroy child success\n",
};

}  // namespace

Tcp4pack::Tcp4pack(const EFI_IPv4_ADDRESS& station, const EFI_IPv4_ADDRESS& mask)
    : station_(station), mask_(mask), tcp_(kMessages) {}

EFI_STATUS Tcp4pack::InitializeInstanceData() {
    EFI_STATUS status = connected_.Create(connectToken_.CompletionToken.Event);
    if (EFI_ERROR(status)) return status;
    status = transmitted_.Create(transmitToken_.CompletionToken.Event);
    if (!EFI_ERROR(status)) status = received_.Create(receiveToken_.CompletionToken.Event);
    if (!EFI_ERROR(status)) status = closed_.Create(closeToken_.CompletionToken.Event);
    LogIfFailed(status, "InitializeInstanceData() error, close events\n");
    transmitToken_.Packet.TxData = &transmitData_;
    receiveToken_.Packet.RxData = &receiveData_;
    requestPending_ = false;
    return status;
}

EFI_STATUS Tcp4pack::ConfigureTcp4Instance(const EFI_IPv4_ADDRESS& server) {
    const EFI_TCP4_CONFIG_DATA config{
        .TimeToLive = kTimeToLive,
        .AccessPoint = {.StationAddress = station_,
                        .SubnetMask = mask_,
                        .RemoteAddress = server,
                        .RemotePort = kHttpPort,
                        .ActiveFlag = true},
        .ControlOption = &kOptions,
    };
    LogAddress("RemoteAddr = %d.%d.%d.%d \n", server);
    DebugPrint("RemotePort = %d\n", kHttpPort);
    const EFI_STATUS status = tcp_->Configure(tcp_.get(), &config);
    LogIfFailed(status, "TCP Configure Fail\n");
    return status;
}

EFI_STATUS Tcp4pack::AddRouteTable(const EFI_IP4_IPCONFIG_DATA& routes) {
    DebugWrite("HTTP Route\n");
    return AddRoutes(tcp_.get(), routes, "TCP Add Route Fail, Status = %r\n");
}

EFI_STATUS Tcp4pack::Await(Completion& completion, const EFI_TCP4_COMPLETION_TOKEN& token, WaitGuard* guard) {
    const EFI_STATUS status = completion.Await(tcp_.get(), kTimeoutSeconds, guard);
    if (!EFI_ERROR(status)) return token.Status;
    // Not every driver can cancel a single token.
    tcp_->Configure(tcp_.get(), nullptr);
    completion.Take();
    return status;
}

EFI_STATUS Tcp4pack::Connect() {
    DebugWrite("TCP Connect\n");
    EFI_STATUS status = tcp_->Connect(tcp_.get(), &connectToken_);
    if (LogIfFailed(status, "Connect to Server Fail\n")) return status;
    DebugWrite("Tcp4->Connect success\n");
    status = Await(connected_, connectToken_.CompletionToken);
    LogIfFailed(status, "Connect to Flag Fail=%r\n");
    return status;
}

EFI_STATUS Tcp4pack::HttpTransmit(std::string request) {
    if (!tcp_) return EFI_NOT_STARTED;
    // The token and the text of the previous request are the driver's until it has completed.
    if (std::exchange(requestPending_, false)) Await(transmitted_, transmitToken_.CompletionToken);

    request_ = std::move(request);
    const auto length = static_cast<uint32_t>(request_.size());
    DebugPrint("TransferData = %a\nTcp4pack->TxData.DataLength = %d\n", request_, length);
    transmitData_ = {
        .Push = true, .DataLength = length, .FragmentCount = 1, .FragmentTable = {{length, request_.data()}}};
    transmitToken_.CompletionToken.Status = EFI_NOT_READY;
    const EFI_STATUS status = tcp_->Transmit(tcp_.get(), &transmitToken_);
    DebugPrint("HttpTransmit Status = %r\n", status);
    if (EFI_ERROR(status)) return status;
    requestPending_ = !transmitted_.Take();
    if (requestPending_) return status;
    DebugWrite("Tcp4pack->TxFlag set\n");
    DebugPrint("Tcp4pack->TransmitToken.CompletionToken.Status = %X\n", transmitToken_.CompletionToken.Status);
    return transmitToken_.CompletionToken.Status;
}

EFI_STATUS Tcp4pack::StartReceive() {
    if (!tcp_) return EFI_NOT_STARTED;
    const auto room = static_cast<uint32_t>(segment_.size());
    receiveData_ = {.DataLength = room, .FragmentCount = 1, .FragmentTable = {{room, segment_.data()}}};
    receiveToken_.CompletionToken.Status = EFI_NOT_READY;
    return tcp_->Receive(tcp_.get(), &receiveToken_);
}

EFI_STATUS Tcp4pack::AwaitSegment(std::string_view& segment, WaitGuard* guard) {
    const EFI_STATUS status = Await(received_, receiveToken_.CompletionToken, guard);
    segment =
        std::string_view(segment_.data(), segment_.size()).substr(0, receiveData_.FragmentTable[0].FragmentLength);
    return status;
}

EFI_STATUS Tcp4pack::Disconnect() {
    if (!tcp_) return EFI_NOT_STARTED;
    closeToken_.AbortOnClose = false;
    EFI_STATUS status = tcp_->Close(tcp_.get(), &closeToken_);
    if (LogIfFailed(status, "Tamro: close Cmd Tcp4 fail1\n")) return status;
    status = Await(closed_, closeToken_.CompletionToken);
    if (status == EFI_SUCCESS) return CloseTcp4Instance();
    DebugWrite("Tamro: close Cmd Tcp4 fail2\n");
    return status;
}
