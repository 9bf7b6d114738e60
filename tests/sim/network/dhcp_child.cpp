// The DHCP4 protocol. Its state belongs to the adapter.
#include "tests/sim/network/network.h"

namespace sim {
namespace {

// Moves the adapter from Stopped to Init by Configure, to Selecting by Start, and by the delayed
// answer to Bound or back to Init. Children of one adapter see the same lease.
class DhcpChild : public Child {
public:
    explicit DhcpChild(Adapter& adapter) : Child(adapter) {
        protocol_.GetModeData = kMethod<&DhcpChild::GetModeData>;
        protocol_.Configure = kMethod<&DhcpChild::Configure>;
        protocol_.Start = kMethod<&DhcpChild::Start>;
        protocol_.Stop = kMethod<&DhcpChild::Stop>;
    }

    void* Protocol() override { return &protocol_; }

private:
    EFI_STATUS GetModeData(EFI_DHCP4_MODE_DATA* mode) {
        *mode = {.State = adapter_.dhcpState};
        // Without a lease the addresses stay zero.
        if (mode->State != Dhcp4Bound) return EFI_SUCCESS;
        mode->ClientAddress = adapter_.network.leasedAddress;
        mode->SubnetMask = adapter_.network.mask;
        mode->RouterAddress = adapter_.network.router;
        return EFI_SUCCESS;
    }

    EFI_STATUS Configure(const EFI_DHCP4_CONFIG_DATA* config) {
        if (adapter_.dhcpState == Dhcp4Selecting) return EFI_ACCESS_DENIED;
        adapter_.network.dhcpOptions.clear();
        for (const uint8_t* option : std::span(config->OptionList, config->OptionCount)) {
            // An option is a code byte, a length byte and the data, so one with a length of 4 is
            // copied as 6 bytes. The copies replace those of the previous Configure.
            adapter_.network.dhcpOptions.emplace_back(option, option + 2 + option[1]);
        }
        // A lease that is already bound survives a new configuration.
        if (adapter_.dhcpState == Dhcp4Stopped) adapter_.dhcpState = Dhcp4Init;
        return EFI_SUCCESS;
    }

    EFI_STATUS Start(EFI_EVENT done) {
        if (adapter_.dhcpState != Dhcp4Init)
            return adapter_.dhcpState == Dhcp4Stopped ? EFI_NOT_STARTED : EFI_ALREADY_STARTED;
        adapter_.dhcpState = Dhcp4Selecting;
        // Counts attempts, including those that get no answer.
        ++adapter_.network.dhcpExchanges;
        // Start succeeds here, but the state remains Selecting and done is not signalled, so the
        // caller needs its own timeout and Stop.
        if (!adapter_.cabled || adapter_.network.dhcp == Network::Dhcp::Silent) return EFI_SUCCESS;
        Later([this, done] {
            adapter_.dhcpState = adapter_.network.dhcp == Network::Dhcp::Answering ? Dhcp4Bound : Dhcp4Init;
            Signal(done);
        });
        return EFI_SUCCESS;
    }

    EFI_STATUS Stop() {
        adapter_.dhcpState = Dhcp4Stopped;
        return EFI_SUCCESS;
    }

    Instance<EFI_DHCP4_PROTOCOL, DhcpChild> protocol_{this};
};

}  // namespace

std::shared_ptr<Child> NewDhcpChild(Adapter& adapter) { return std::make_shared<DhcpChild>(adapter); }

}  // namespace sim
