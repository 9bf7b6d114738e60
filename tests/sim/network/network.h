// The machine's network interfaces with the platform's stack on them, and the world behind the cable.
//
// A fixture gets all of it with the member `sim::Network network{machine};`.
#pragma once

#include <list>
#include <memory>

#include "platform/uefi/protocols/dhcp4.h"
#include "platform/uefi/protocols/ip4.h"
#include "tests/sim/network/concentrator.h"

namespace sim {

class Adapter;
class Machine;
class Network;

// One instance of a protocol, as a service binding hands them out.
class Child : public std::enable_shared_from_this<Child> {
public:
    explicit Child(Adapter& adapter) : adapter_(adapter) {}
    virtual ~Child() = default;
    virtual void* Protocol() = 0;
    // Completes what is pending with EFI_ABORTED.
    virtual void Abort() {}
    virtual void OnFrame(const Concentrator::Frame&) {}

protected:
    // Runs `action` after one trip over the wire and `delay`, unless the instance is gone by then.
    void Later(std::function<void()> action, Duration delay = {});

    Adapter& adapter_;
};

class Adapter {
public:
    Adapter(Network& world, uint8_t number);
    Adapter(const Adapter&) = delete;

    bool cabled = true;
    const MacAddress mac;
    EFI_HANDLE handle = nullptr;
    size_t OpenChildren() const { return children_.size(); }

    // For the rest of the simulation.
    void PowerOn();
    // Whether packets get from the station to the address and back.
    bool Reaches(const Ip& station, const Ip& mask, const std::vector<Ip>& gateways, const Ip& remote) const;
    void Transmit(const Concentrator::Frame& frame);
    Network& network;
    EFI_DHCP4_STATE dhcpState = Dhcp4Stopped;

private:
    class Binding {
    public:
        using Factory = std::shared_ptr<Child> (*)(Adapter&);
        Binding(Adapter& adapter, const EFI_GUID& guid, const EFI_GUID& childGuid, Factory factory);

    private:
        EFI_STATUS CreateChild(EFI_HANDLE* child);
        EFI_STATUS DestroyChild(EFI_HANDLE child);

        Instance<EFI_SERVICE_BINDING_PROTOCOL, Binding> protocol_{this};
        Adapter& adapter_;
        EFI_GUID childGuid_;
        Factory factory_;
    };

    template <typename Protocol>
    void Bind(Binding::Factory factory);

    uint8_t number_;
    std::list<Binding> bindings_;
    std::map<EFI_HANDLE, std::shared_ptr<Child>> children_;
    EFI_IP4_CONFIG2_PROTOCOL config_{};
};

class Network {
public:
    explicit Network(Machine& machine);
    Network(const Network&) = delete;

    // One to begin with. Change them before power-on.
    std::list<Adapter> adapters;
    Adapter& AddAdapter() { return adapters.emplace_back(*this, adapters.size()); }

    // The local network. Its router leads to the servers.
    Ip mask{{255, 255, 255, 0}}, router{{10, 0, 2, 2}}, leasedAddress{{10, 0, 2, 15}};
    enum class Dhcp { Answering, Silent, Refusing };
    Dhcp dhcp = Dhcp::Answering;
    std::vector<Bytes> dhcpOptions;  // Those of the last exchange.
    int dhcpExchanges = 0;

    DnsServer dns;
    HttpServer http;
    Concentrator concentrator;
};

std::shared_ptr<Child> NewManagedNetworkChild(Adapter& adapter);
std::shared_ptr<Child> NewDhcpChild(Adapter& adapter);
std::shared_ptr<Child> NewUdpChild(Adapter& adapter);
std::shared_ptr<Child> NewTcpChild(Adapter& adapter);

// Ends a token: one that has `Event` and `Status`.
void Signal(EFI_EVENT event);
template <typename Token>
void Complete(Token& token, EFI_STATUS status) {
    token.Status = status;
    Signal(token.Event);
}

Bytes Gather(const EFI_FRAGMENT_DATA* fragments, size_t count);

}  // namespace sim
