#include "update/net/dns.h"

#include <memory>

#include "update/net/addresses.h"
#include "update/net/dns_message.h"
#include "update/net/udp_session.h"

EFI_IPv4_ADDRESS gDnsStationAddress;
EFI_IPv4_ADDRESS gDnsServerAddress;
EFI_IPv4_ADDRESS gResolvedServerAddress;

struct DNS_SESSION {
    EFI_HANDLE imageHandle;
    Udp4pack udp;
};

namespace {

std::unique_ptr<DNS_SESSION> gSession;
DnsAddresses gResolvedAddresses;

EFI_STATUS DNSDeviceHandle(QuorDnsProtocol*, size_t* count, EFI_HANDLE** handles) {
    return LocateDevices(EFI_UDP4_PROTOCOL::kServiceBindingGuid, "DNS : Locate Handle Buffer = %r\n", count, handles);
}

EFI_STATUS DNSInit(QuorDnsProtocol* self, DNS_SESSION** session, const EFI_IPv4_ADDRESS* mask) {
    DebugWrite("DNS Init Start\n");
    gSession.reset(new (std::nothrow) DNS_SESSION{self->ImageHandle, {gDnsStationAddress, *mask, gDnsServerAddress}});
    *session = gSession.get();
    if (gSession) return EFI_SUCCESS;
    DebugWrite("Allocate memory fail\n");
    return EFI_OUT_OF_RESOURCES;
}

EFI_STATUS DNSConnect(QuorDnsProtocol*, EFI_HANDLE device, const EFI_IP4_IPCONFIG_DATA* routes, DNS_SESSION* session) {
    if (!device) return EFI_ABORTED;
    Udp4pack& udp = session->udp;
    DebugPrint("DNS Connect start\nOpen UDP4 Protocol\nDeviceHandle=%x\n", device);
    EFI_STATUS status = udp.OpenUdp4Instance(device, session->imageHandle);
    if (LogIfFailed(status, "Open Udp4 Protocol Fail\n")) return status;

    DebugWrite("Initialize UDP4 Instance Data\n");
    status = udp.InitializeInstanceData();
    if (LogIfFailed(status, "Initialize UDP4 Instance Data Fail\n")) {
        udp.CloseUdp4Instance();
        return status;
    }

    DebugWrite("Configure UDP4 Instance\n");
    status = udp.ConfigureUdp4Instance();
    if (LogIfFailed(status, "Configure UDP4 Instance Fail\n")) return status;
    if (routes) status = udp.AddRouteTable(*routes);
    if (LogIfFailed(status, "DNS add route table fail\n")) return status;
    DebugPrint("DNSptr->Udp4CfgData->StationPort=%d\n", udp.ReadStationPort());
    return status;
}

EFI_STATUS Resolve(Udp4pack& udp, std::string_view host, const char* announcement) {
    const auto id = static_cast<uint16_t>(ClockValue());
    DebugPrint(announcement, id);
    const std::optional<std::vector<uint8_t>> query = BuildDnsQuery(id, host);
    if (!query) return EFI_INVALID_PARAMETER;
    EFI_STATUS status = udp.DNSTransmit(*query);
    if (LogIfFailed(status, "DNSTransmit Fail\n")) return status;

    DebugWrite("DNS Receive\n");
    std::vector<uint8_t> reply;
    status = udp.UDPReceive(reply);
    if (LogIfFailed(status, "DNS Receive Fail: %r\n")) return status;
    DebugPrint("RxData size = %d\nRxData = ", reply.size());
    LogBytes("%x ", reply);
    DebugWrite("\n");

    const DnsAddresses addresses = ParseDnsAddresses(*query, reply);
    if (addresses.count == 0) return kDnsReplyRejected;
    gResolvedAddresses = addresses;
    gResolvedServerAddress = addresses.list[0];
    for (const EFI_IPv4_ADDRESS& address : addresses.Span()) LogAddress("RemoteIP = %d.%d.%d.%d\n", address);
    return EFI_SUCCESS;
}

EFI_STATUS GetIPbyName(QuorDnsProtocol*, DNS_SESSION* session, const char* host) {
    return host ? Resolve(session->udp, host, "DNS_GetIPbyName TransactionID = %X\n") : EFI_INVALID_PARAMETER;
}

}  // namespace

std::span<const EFI_IPv4_ADDRESS> ResolvedServerAddresses() {
    if (gResolvedAddresses.count == 0) return {&gResolvedServerAddress, 1};
    return gResolvedAddresses.Span();
}

QuorDnsProtocol gDnsProtocol = {nullptr, nullptr, DNSDeviceHandle, DNSInit, DNSConnect, GetIPbyName};
