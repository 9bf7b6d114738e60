// A DSL line: PPPoE discovery and PPP's negotiation, against an access concentrator whose answers the fuzzer
// rewrites, and PPP's packets handed straight to the protocols.
#include <memory>

#include "tests/fuzz/fuzz_target.h"
#include "tests/sim/network/network.h"
#include "update/net/download_client.h"
#include "update/net/pppoe/ppp.h"
#include "update/net/pppoe/pppoe.h"

namespace {

using fuzz::Bytes;
using sim::Concentrator;

std::unique_ptr<sim::Network> gNetwork;

// Discovery and each phase of a session wait for their answers by stalling or by reading the time, for many seconds
// when the answer is gone. Each stall and each read lasts this long, so that such a wait takes a few hundred passes.
constexpr sim::Duration kPassTime = 10ms;

// The network is cabled before the power comes on, as in a test's fixture.
void PrepareNetwork(sim::Machine& machine) {
    gNetwork.reset(new sim::Network(machine));
    machine.PowerOn(sim::Boot::FirmwareOnly);
    InstallDownloadClientProtocols();
    machine.processor.SetSpinCost(0, kPassTime);
    machine.processor.SetShortestStall(kPassTime);
}

// Each part replaces one answer of the concentrator, in the order they are sent: its first byte is the PPPoE code
// and the rest the payload. An empty part lets the answer through as it was.
void RunPppoe(sim::Machine& machine, std::span<const uint8_t> input) {
    sim::Network& network = *gNetwork;
    const auto parts = fuzz::SplitParts(input);
    size_t next = 0;
    network.concentrator.tamper = [&](std::vector<Concentrator::Frame>& answers) {
        for (Concentrator::Frame& answer : answers) {
            if (next >= parts.size()) return;
            const std::span<const uint8_t> part = parts[next++];
            if (part.empty()) continue;
            answer.code = part[0];
            answer.payload.assign(part.begin() + 1, part.end());
        }
    };
    DownloadClient& client = gDownloadClient;
    PPPOE_CONFIG credentials{};
    network.concentrator.account.copy(credentials.Login_Name, kLongestPppCredential);
    network.concentrator.password.copy(credentials.Login_Password, kLongestPppCredential);
    const EFI_HANDLE adapter = network.adapters.front().handle;
    // Inside the firmware, since each phase may wait until its time runs out.
    machine.Call([&] {
        PPPOEService* service = nullptr;
        if (client.pppoe->PPPOEInit(client.pppoe, adapter, &service, &credentials) != EFI_SUCCESS) return;
        if (client.pppoe->Discovery(client.pppoe, service) == EFI_SUCCESS) {
            EFI_IPv4_ADDRESS address{}, nameServer{};
            client.pppoe->Session(client.pppoe, service, &address, &nameServer);
        }
        client.pppoe->PPPOE_Stop(client.pppoe, service);
    });
    network.concentrator.tamper = nullptr;
    network.concentrator.received.clear();
    machine.log.text.clear();
}

// The concentrator's own answers, and offers with tags added, unknown or missing.
std::vector<Bytes> PppoeSeeds() {
    const Bytes offer = {Concentrator::kPado, 0x01, 0x01, 0, 0, 0x01, 0x02, 0, 2, 'A', 'C', 0x01, 0x04, 0, 1, 7};
    return {fuzz::JoinParts({}), fuzz::JoinParts({offer}), fuzz::JoinParts({{}, {}, {}, {0, 0xC0, 0x21, 5, 1, 0, 4}}),
            fuzz::JoinParts({{Concentrator::kPado}, {Concentrator::kPadt}})};
}

const fuzz::Registration pppoe({"pppoe", sim::Boot::FirmwareOnly, RunPppoe, PppoeSeeds, PrepareNetwork});

class SilentCarrier final : public PppCarrier {
public:
    void SendPpp(std::span<const uint8_t>) override {}
};

// Each part is the payload of a session frame: a protocol number and a packet.
void RunPpp(sim::Machine&, std::span<const uint8_t> input) {
    SilentCarrier carrier;
    PPPOE_CONFIG credentials{"customer", "open sesame"};
    PppService ppp(carrier, credentials);
    ppp.LinkUp();
    for (const std::span<const uint8_t> payload : fuzz::SplitParts(input)) ppp.Dispatch(payload);
    ppp.Output(PPP_IPCP);
}

Bytes Packet(uint16_t protocol, uint8_t code, uint8_t identifier, const Bytes& data) {
    const auto length = static_cast<uint16_t>(4 + data.size());
    Bytes packet = {static_cast<uint8_t>(protocol >> 8), static_cast<uint8_t>(protocol), code, identifier,
                    static_cast<uint8_t>(length >> 8),   static_cast<uint8_t>(length)};
    packet.insert(packet.end(), data.begin(), data.end());
    return packet;
}

std::vector<Bytes> PppSeeds() {
    const Bytes mruAndPap = {1, 4, 0x05, 0xD4, 3, 4, 0xC0, 0x23, 5, 6, 1, 2, 3, 4};
    const Bytes chap = {3, 5, 0xC2, 0x23, 5};
    const Bytes addresses = {3, 6, 10, 1, 2, 3, 129, 6, 10, 1, 0, 53};
    return {
        fuzz::JoinParts({Packet(PPP_LCP, PPP_CONFIGURE_REQUEST, 1, mruAndPap),
                         Packet(PPP_LCP, PPP_CONFIGURE_ACK, 1, {}), Packet(PPP_PAP, 2, 1, {0}),
                         Packet(PPP_IPCP, PPP_CONFIGURE_NAK, 1, addresses),
                         Packet(PPP_IPCP, PPP_CONFIGURE_REQUEST, 2, {3, 6, 10, 1, 2, 1})}),
        fuzz::JoinParts({Packet(PPP_LCP, PPP_CONFIGURE_REQUEST, 9, chap), Packet(PPP_CHAP, 1, 3, {4, 1, 2, 3, 4, 'p'}),
                         Packet(PPP_LCP, PPP_ECHO_REQUEST, 4, {0, 0, 0, 0}),
                         Packet(PPP_LCP, PPP_TERMINATE_REQUEST, 5, {})}),
    };
}

const fuzz::Registration ppp({"ppp", sim::Boot::FirmwareOnly, RunPpp, PppSeeds});

}  // namespace
