// The processor's own PCI functions and memory controllers, on a platform of any kind. A machine has none of this
// unless a test adds it before power-on.
#pragma once

#include <array>
#include <map>

#include "platform/uefi/private/platform_register.h"
#include "platform/uefi/private/system_info.h"
#include "platform/uefi/protocols/pci_io.h"
#include "tests/sim/component.h"

namespace sim {

class Machine;

class Chipset {
public:
    explicit Chipset(Machine& machine);
    Chipset(const Chipset&) = delete;

    // What the platform register answers in place of the board's: the kind, and 0x80 for its flag.
    uint8_t kind = 0;
    SYSTEM_TOPOLOGY topology{.reserved = {}, .chipsetRootPort = SYSTEM_TOPOLOGY::kNoRootPort};

    void SetProcessor(uint32_t signature, uint8_t package);
    // A byte of a function's configuration space.
    void SetConfig(uint8_t bus, uint8_t device, uint8_t function, uint8_t offset, uint8_t value);

    // Registers that were not set read as 0. The system management network, by address:
    std::map<uint32_t, uint32_t> smn;
    // The DRAM controller of kind 1, by channel and offset, and what lies behind its index register.
    std::array<std::map<uint32_t, uint32_t>, 2> dct, phy;
    bool phyAnswers = true;

private:
    void MapMemoryControllers();
    EFI_STATUS ReadKind(uint32_t address, uint8_t* value);
    EFI_STATUS ReadConfig(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH width, uint64_t address, size_t count, void* buffer);

    Machine& machine_;
    uint32_t smnIndex_ = 0, phyIndex_ = 0, channel_ = 0;
    Instance<PlatformRegisterProtocol, Chipset> registers_{this};
    Instance<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL, Chipset> rootBridge_{this};
    SystemInfoProtocol systemInfo_{.reserved = {}, .topology = &topology};
};

}  // namespace sim
