#include "update/internet/connection.h"

#include <bit>
#include <utility>

#include "platform/build_settings.h"
#include "platform/runtime/services.h"
#include "update/net/addresses.h"
#include "update/net/download_client.h"

namespace {

enum class Link { None, Dhcp, Pppoe, Fixed };

constexpr int kDnsRetries = 2;
constexpr EFI_IPv4_ADDRESS kPointToPointMask = {{255, 255, 255, 255}};
constexpr auto kFallbackDnsServer = std::bit_cast<EFI_IPv4_ADDRESS>(kFallbackDns);

Link gLink;
PPPOEService* gPppoeService;
bool gHttpConnected;

// The network cards that one of the client's protocols can use.
class Cards {
public:
    template <typename Protocol>
    Cards(Protocol* protocol, EFI_STATUS (*list)(Protocol*, size_t*, EFI_HANDLE**)) {
        EFI_HANDLE* handles = nullptr;
        if (EFI_ERROR(list(protocol, &count_, &handles))) count_ = 0;
        handles_.reset(handles);
    }

    size_t Count() const { return count_; }
    // Null when there is no such card.
    EFI_HANDLE operator[](size_t index) const { return index < count_ ? handles_.get()[index] : nullptr; }

private:
    size_t count_ = 0;
    PoolPtr<EFI_HANDLE> handles_;
};

// The first card for which `attempt` succeeds. The second is tried only on a board with exactly two.
template <typename Attempt>
std::optional<size_t> TryCards(size_t count, Attempt attempt) {
    if (count > 0 && attempt(0)) return 0;
    if (count == 2 && attempt(1)) return 1;
    return std::nullopt;
}

// What a link gives the protocols above it.
struct Station {
    size_t card;
    EFI_IPv4_ADDRESS address;
    EFI_IPv4_ADDRESS subnetMask;
    EFI_IPv4_ADDRESS dnsServer;
    const EFI_IP4_IPCONFIG_DATA* routes;
};

bool Resolve(const Station& station, const char* host) {
    QuorDnsProtocol* dns = gDownloadClient.dns;
    const Cards cards(dns, dns->DNSDeviceHandle);
    if (cards.Count() == 0) {
        gBS->CloseProtocol(gDownloadClient.handle, &QuorDnsProtocol::kGuid, gImageHandle, gDownloadClient.handle);
        return false;
    }
    gDnsStationAddress = station.address;
    gDnsServerAddress = station.dnsServer;
    for (int retries = 0;; ++retries) {
        DNS_SESSION* session;
        if (EFI_ERROR(dns->DNSInit(dns, &session, &station.subnetMask))) return false;
        if (EFI_ERROR(dns->DNSConnect(dns, cards[station.card], station.routes, session))) return false;
        const EFI_STATUS status = dns->GetIPbyName(dns, session, host);
        if (status != EFI_TIMEOUT || retries == kDnsRetries) return status == EFI_SUCCESS;
        gDnsServerAddress = kFallbackDnsServer;
    }
}

bool OpenHttp(const Station& station) {
    QuorHttpProtocol* http = gDownloadClient.http;
    const Cards cards(http, http->DeviceHandle);
    HTTP_SESSION* session;
    if (EFI_ERROR(http->HTTPInit(http, &session, &station.address, &station.subnetMask))) return false;
    http->HTTPptr = gDownloadClient.download->HTTPptr = session;
    // A name may stand for several servers, of which some may be down.
    for (const EFI_IPv4_ADDRESS address : ResolvedServerAddresses()) {
        gResolvedServerAddress = address;
        gHttpConnected = http->HTTPConnect(http, cards[station.card], station.routes, session) == EFI_SUCCESS;
        if (gHttpConnected) return true;
        LogAddress("Update server %d.%d.%d.%d not reached\n", address);
    }
    return false;
}

bool ReachServer(const Station& station, const char* host) { return Resolve(station, host) && OpenHttp(station); }

bool DialPppoe(EFI_HANDLE card, const PPPOE_CONFIG& login, Station& station) {
    QuorPppoeProtocol* pppoe = gDownloadClient.pppoe;
    if (EFI_ERROR(pppoe->PPPOEInit(pppoe, card, &gPppoeService, &login))) return false;
    if (EFI_ERROR(pppoe->Discovery(pppoe, gPppoeService))) {
        ResetManagedNetwork(gPppoeService);
        return false;
    }
    return !EFI_ERROR(pppoe->Session(pppoe, gPppoeService, &station.address, &station.dnsServer));
}

bool BringUpDhcp(const char* host) {
    QuorCableProtocol* cable = gDownloadClient.cable;
    const Cards cards(cable, cable->DeviceHandle);
    EFI_IP4_IPCONFIG_DATA lease{};
    const auto card =
        TryCards(cards.Count(), [&](size_t i) { return !EFI_ERROR(cable->Start(cable, cards[i], &lease)); });
    if (!card) return false;
    const PoolPtr<EFI_IP4_ROUTE_TABLE> routes(lease.RouteTable);
    return ReachServer({*card, lease.StationAddress, lease.SubnetMask, kFallbackDnsServer, &lease}, host);
}

bool BringUpPppoe(const char* host, const PPPOE_CONFIG& login) {
    const Cards cards(gDownloadClient.pppoe, gDownloadClient.pppoe->DeviceHandle);
    Station station{.subnetMask = kPointToPointMask};
    const auto card = TryCards(cards.Count(), [&](size_t i) { return DialPppoe(cards[i], login, station); });
    if (!card) return false;
    station.card = *card;
    return ReachServer(station, host);
}

bool BringUpFixed(const char* host, const FixedAddresses& addresses) {
    const size_t count = HandlesWith(EFI_IP4_CONFIG_PROTOCOL::kGuid).size();
    if (count == 0) DebugPrint("Locate Handle Buffer support Ip4 Config = %r\n", EFI_NOT_FOUND);
    EFI_IP4_ROUTE_TABLE defaultRoute{.GatewayAddress = addresses.gateway};
    const EFI_IP4_IPCONFIG_DATA routes{addresses.station, addresses.subnetMask, 1, &defaultRoute};
    const auto reach = [&](size_t card) {
        return ReachServer({card, addresses.station, addresses.subnetMask, addresses.dnsServer, &routes}, host);
    };
    return TryCards(count, reach).has_value();
}

template <typename BringUp>
bool ConnectForUpdate(Link link, BringUp bringUp) {
    if (EFI_ERROR(InstallDownloadClientProtocols())) return false;
    gLink = link;
    if (!bringUp()) DisconnectFromUpdate();
    return IsConnectedForUpdate();
}

}  // namespace

bool ConnectByDhcp(const char* host) {
    return ConnectForUpdate(Link::Dhcp, [&] { return BringUpDhcp(host); });
}

bool ConnectByPppoe(const char* host, const PPPOE_CONFIG& login) {
    return ConnectForUpdate(Link::Pppoe, [&] { return BringUpPppoe(host, login); });
}

bool ConnectByFixedAddresses(const char* host, const FixedAddresses& addresses) {
    return ConnectForUpdate(Link::Fixed, [&] { return BringUpFixed(host, addresses); });
}

bool IsConnectedForUpdate() { return gLink != Link::None; }

void DisconnectFromUpdate() {
    // The server hears that the connection ends before the link beneath it goes.
    if (std::exchange(gHttpConnected, false)) {
        QuorHttpProtocol* http = gDownloadClient.http;
        http->HTTPDisconnect(http, http->HTTPptr);
    }
    if (gLink == Link::Dhcp) gDownloadClient.cable->Stop(gDownloadClient.cable);
    if (gLink == Link::Pppoe) gDownloadClient.pppoe->PPPOE_Stop(gDownloadClient.pppoe, gPppoeService);
    gLink = Link::None;
}
