/*
 * Gives each adapter its handle and service bindings anew at every boot, and creates and destroys
 * the protocol children that users ask for. PPPoE frames go from a child through Adapter::Transmit
 * to the concentrator, and the answers come back to the adapter's children after a delay. For IP
 * traffic no frames pass here; Reaches just decides whether a station gets through. The adapter's
 * map of children keeps them alive, and delayed work is dropped with them.
 */
#include "tests/sim/network/network.h"

#include <algorithm>
#include <bit>

#include "platform/uefi/protocols/managed_network.h"
#include "platform/uefi/protocols/tcp4.h"
#include "platform/uefi/protocols/udp4.h"
#include "tests/sim/machine.h"

namespace sim {
namespace {

constexpr Duration kLatency = 1ms;
constexpr uint8_t kFirstPciDevice = 3;

// Can be created and opened like the others, but its function pointers are all null, so it must
// not be called.
class IpChild : public Child {
public:
    using Child::Child;
    void* Protocol() override { return &protocol_; }

private:
    EFI_IP4_PROTOCOL protocol_{};
};

bool SameSubnet(const Ip& a, const Ip& b, const Ip& mask) {
    return ((std::bit_cast<uint32_t>(a) ^ std::bit_cast<uint32_t>(b)) & std::bit_cast<uint32_t>(mask)) == 0;
}

}  // namespace

void Signal(EFI_EVENT event) { Events::Get().SignalEvent(event); }

Bytes Gather(const EFI_FRAGMENT_DATA* fragments, size_t count) {
    Bytes bytes;
    for (const EFI_FRAGMENT_DATA& fragment : std::span(fragments, count)) {
        Append(bytes, {static_cast<const uint8_t*>(fragment.FragmentBuffer), fragment.FragmentLength});
    }
    return bytes;
}

void Child::Later(std::function<void()> action, Duration delay) {
    // The weak pointer lets an action use the child freely: it is skipped if the child is gone,
    // and the lock keeps the child alive while it runs. The child must already be owned by a
    // shared_ptr, so a constructor can't use this.
    Events::Get().After(kLatency + delay, [self = weak_from_this(), action = std::move(action)] {
        if (const auto alive = self.lock()) action();
    });
}

Network::Network(Machine& machine) {
    AddAdapter();
    // The hook walks the list at boot time, so adapters added after this constructor are powered
    // on too. It keeps a pointer to the network, which must outlive the machine's last boot.
    machine.BeforeImages([this] {
        for (Adapter& adapter : adapters) adapter.PowerOn();
    });
}

Adapter::Adapter(Network& world, uint8_t number) : mac{0x02, 0x51, 0, 0, 0, number}, network(world), number_(number) {}

template <typename Protocol>
void Adapter::Bind(Binding::Factory factory) {
    // A binding installs the address of its own protocol member, so it is built in place and must
    // not move afterwards.
    bindings_.emplace_back(*this, Protocol::kServiceBindingGuid, Protocol::kGuid, factory);
}

void Adapter::PowerOn() {
    // Children and bindings of the last boot go first. The new handle must exist before the first
    // Bind, because the constructor of a binding installs on it.
    children_.clear();
    bindings_.clear();
    dhcpState = Dhcp4Stopped;
    handle = Handles::Get().InstallPath(Path({PciRootNode(), PciNode(kFirstPciDevice + number_, 0)}));
    Bind<EFI_MANAGED_NETWORK_PROTOCOL>(NewManagedNetworkChild);
    Bind<EFI_IP4_PROTOCOL>(
        [](Adapter& adapter) -> std::shared_ptr<Child> { return std::make_shared<IpChild>(adapter); });
    Bind<EFI_DHCP4_PROTOCOL>(NewDhcpChild);
    Bind<EFI_UDP4_PROTOCOL>(NewUdpChild);
    Bind<EFI_TCP4_PROTOCOL>(NewTcpChild);
    // Each instance is given its own addresses, so the interface's default ones stay unset.
    config_ = {kUnsupported, kUnsupported, kUnsupported, kUnsupported};
    Handles::Get().Install(&config_, handle);
}

bool Adapter::Reaches(const Ip& station, const Ip& mask, const std::vector<Ip>& gateways, const Ip& remote) const {
    if (!cabled) return false;
    const auto* pppoe = Handles::Get().Find<QuorPppoeData>();
    // An active PPPoE template decides alone: gateways and the remote address no longer matter,
    // just the session and the station's address.
    if (pppoe && pppoe->active) return pppoe->ClientAddress == mac && network.concentrator.Carries(*pppoe, station);
    // The station must lie in the router's real subnet. A remote address outside the station's own
    // mask also needs that router among the gateways.
    if (!SameSubnet(station, network.router, network.mask)) return false;
    return SameSubnet(station, remote, mask) || std::ranges::count(gateways, network.router);
}

void Adapter::Transmit(const Concentrator::Frame& frame) {
    if (!cabled) return;
    // The concentrator handles the frame right now, so its state changes at sending time; just the
    // delivery waits. Each child then filters for itself.
    Events::Get().After(kLatency, [this, answers = network.concentrator.Answer(frame)] {
        for (const Concentrator::Frame& answer : answers) {
            for (const auto& [childHandle, child] : children_) child->OnFrame(answer);
        }
    });
}

Adapter::Binding::Binding(Adapter& adapter, const EFI_GUID& guid, const EFI_GUID& childGuid, Factory factory)
    : adapter_(adapter), childGuid_(childGuid), factory_(factory) {
    protocol_.CreateChild = kMethod<&Binding::CreateChild>;
    protocol_.DestroyChild = kMethod<&Binding::DestroyChild>;
    Handles::Get().Install(guid, &protocol_, adapter.handle);
}

EFI_STATUS Adapter::Binding::CreateChild(EFI_HANDLE* childHandle) {
    // The caller must pass a null handle; adding the protocol to an existing one is not supported.
    if (!childHandle || *childHandle) return EFI_INVALID_PARAMETER;
    const std::shared_ptr<Child> child = factory_(adapter_);
    *childHandle = Handles::Get().Install(childGuid_, child->Protocol());
    adapter_.children_[*childHandle] = child;
    return EFI_SUCCESS;
}

EFI_STATUS Adapter::Binding::DestroyChild(EFI_HANDLE childHandle) {
    if (!adapter_.children_.contains(childHandle)) return EFI_UNSUPPORTED;
    // This reference keeps the child alive through the abort and the removal from the map. The
    // abort comes after the uninstall, so a child that could not be removed goes on working.
    const std::shared_ptr<Child> child = adapter_.children_[childHandle];
    // Fails while the protocol is still open by its user.
    const EFI_STATUS status = gBS->UninstallProtocolInterface(childHandle, &childGuid_, child->Protocol());
    if (EFI_ERROR(status)) return status;
    child->Abort();
    adapter_.children_.erase(childHandle);
    return EFI_SUCCESS;
}

}  // namespace sim
