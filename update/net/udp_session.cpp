#include "update/net/udp_session.h"

#include "platform/runtime/fallible.h"
#include "update/net/addresses.h"

namespace {

constexpr uint16_t kDnsPort = 53;
constexpr uint8_t kTimeToLive = 64;
constexpr uint64_t kTimeoutSeconds = 10;

constexpr ChildMessages kMessages{
    .locate = "Locate Udp4 Binding Protocol\n",
    .locateFailed = "Locate Udp4 Binding Protocol Fail\n",
    .create = "Create Udp Instance\n",
    .createFailed = "Create Udp Instance Fail\n",
    .created = "Udp4pack->UdpInstanceHandle=%x\n",
    .open = "Open Udp Protocol\n",
    .openFailed = "Open Udp Protocol Fail Status = %r\n",
    .close = "Debug: Close UDP4 Protocol\n",
    .closeFailed = "gBS->CloseProtocol(Udp4) = %r\n",
    .destroy = "Debug: Destroy child\n",
    .destroyFailed = "UdpSb->DestroyChild() = %r\n",
    .destroyed = "Debug: Destroy child success\n",
};

}  // namespace

Udp4pack::Udp4pack(const EFI_IPv4_ADDRESS& station, const EFI_IPv4_ADDRESS& mask, const EFI_IPv4_ADDRESS& server)
    : mask_(mask),
      sessionData_{.SourceAddress = station, .DestinationAddress = server, .DestinationPort = kDnsPort},
      udp_(kMessages) {}

EFI_STATUS Udp4pack::InitializeInstanceData() {
    EFI_STATUS status = transmitted_.Create(transmitToken_.Event);
    if (LogIfFailed(status, "CreateEvent TransmitCallback error, Status = %r\n")) return status;
    status = received_.Create(receiveToken_.Event);
    LogIfFailed(status,
                "CreateEvent ReceiveCallback error, Status = %r\nInitializeInstanceData() error, close events\n");
    return status;
}

EFI_STATUS Udp4pack::ConfigureUdp4Instance() {
    const EFI_UDP4_CONFIG_DATA config{
        .AcceptBroadcast = true,
        .AllowDuplicatePort = true,
        .TimeToLive = kTimeToLive,
        .StationAddress = sessionData_.SourceAddress,
        .SubnetMask = mask_,
        .RemoteAddress = sessionData_.DestinationAddress,
        .RemotePort = kDnsPort,
    };
    LogAddress("SubnetMask = %d.%d.%d.%d \n", mask_);
    const EFI_STATUS status = udp_->Configure(udp_.get(), &config);
    LogIfFailed(status, "UDP Configure Fail\n");
    return status;
}

EFI_STATUS Udp4pack::AddRouteTable(const EFI_IP4_IPCONFIG_DATA& routes) {
    DebugWrite("DNS Route\n");
    return AddRoutes(udp_.get(), routes, "Udp Add Route Fail, Status = %r\n");
}

uint16_t Udp4pack::ReadStationPort() {
    EFI_UDP4_CONFIG_DATA config{};
    udp_->GetModeData(udp_.get(), &config, nullptr, nullptr, nullptr);
    return sessionData_.SourcePort = config.StationPort;
}

EFI_STATUS Udp4pack::Await(Completion& completion, EFI_UDP4_COMPLETION_TOKEN& token) {
    const EFI_STATUS status = completion.Await(udp_.get(), kTimeoutSeconds);
    if (!EFI_ERROR(status)) return status;
    // Otherwise the driver would go on using the token, and refuse it the next time.
    udp_->Cancel(udp_.get(), &token);
    completion.Take();
    return status;
}

EFI_STATUS Udp4pack::DNSTransmit(std::span<const uint8_t> datagram) {
    if (!udp_) return EFI_NOT_STARTED;
    const auto length = static_cast<uint32_t>(datagram.size());
    DebugPrint("DNS TransferData = %a\n", FormatBytes("%x ", datagram));
    DebugPrint("Udp4Pack->TxData.DataLength = %d\n", length);
    EFI_UDP4_TRANSMIT_DATA data{&sessionData_, nullptr, length, 1, {{length, const_cast<uint8_t*>(datagram.data())}}};
    transmitToken_.Packet.TxData = &data;
    transmitToken_.Status = EFI_NOT_READY;
    EFI_STATUS status = udp_->Transmit(udp_.get(), &transmitToken_);
    if (!EFI_ERROR(status)) status = Await(transmitted_, transmitToken_);
    transmitToken_.Packet.TxData = nullptr;
    if (EFI_ERROR(status)) return status;
    DebugPrint("Udp4Pack->TxFlag set\nUdp4Pack->TransmitToken.Status = %r\n", transmitToken_.Status);
    return transmitToken_.Status;
}

EFI_STATUS Udp4pack::UDPReceive(std::vector<uint8_t>& datagram) {
    if (!udp_) return EFI_NOT_STARTED;
    DebugWrite("UDPReceive()\n");
    receiveToken_.Status = EFI_NOT_READY;
    EFI_STATUS status = udp_->Receive(udp_.get(), &receiveToken_);
    if (LogIfFailed(status, "DNSReceive failed: %r\n")) return status;
    status = Await(received_, receiveToken_);
    DebugPrint("Udp4pack->ReceiveToken.Status = %r\n", receiveToken_.Status);
    if (EFI_ERROR(status)) return status;

    DebugWrite("UDP DEBUG: Rx Flag is set\n");
    if (LogIfFailed(receiveToken_.Status, "Fail x\n")) return receiveToken_.Status;
    const EFI_UDP4_RECEIVE_DATA& data = *receiveToken_.Packet.RxData;
    const std::span fragments(&data.FragmentTable[0], data.FragmentCount);
    // A datagram may be as large as 64 KiB, whatever was asked.
    size_t length = 0;
    for (const EFI_FRAGMENT_DATA& fragment : fragments) length += fragment.FragmentLength;
    datagram.clear();
    const bool fits = TryReserve(datagram, length);
    for (const EFI_FRAGMENT_DATA& fragment : fits ? fragments : fragments.first(0)) {
        const auto* bytes = static_cast<const uint8_t*>(fragment.FragmentBuffer);
        datagram.insert(datagram.end(), bytes, bytes + fragment.FragmentLength);
    }
    gBS->SignalEvent(data.RecycleSignal);
    return fits ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}
