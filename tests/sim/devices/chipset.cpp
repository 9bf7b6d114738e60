/*
 * Answers accesses to the processor's configuration space and memory controllers from values that
 * a test sets. The constructor hooks the register addresses at once but leaves the protocols to a
 * callback before the driver. Index and channel registers are latched: a write selects what later
 * reads of the data registers return. The hooks keep a pointer to this object, so it must outlive
 * their use.
 */
#include "tests/sim/devices/chipset.h"

#include "tests/sim/machine.h"

namespace sim {
namespace {

constexpr uint64_t kWindow = 0xF8000000;
constexpr uint64_t kSmnIndex = 0xF80000B8, kSmnData = 0xF80000BC;
constexpr uint64_t kChannelSelect = 0xF80C110C, kDramController = 0xF80C2000, kDramControllerSize = 0x400;
constexpr uint64_t kPhyIndex = 0xF80C2098, kPhyData = 0xF80C209C;
constexpr uint32_t kPhyAccessDone = 1u << 31;
constexpr uint32_t kExtendedSignatureLeaf = 0x80000001;

// Device 0x18, function 2 begins at 0xF80C2000, which is kDramController. A one-byte offset
// reaches only a function's first 256 bytes.
uint64_t InWindow(uint8_t bus, uint8_t device, uint8_t function, uint8_t offset) {
    return kWindow + (bus << 20 | device << 15 | function << 12 | offset);
}

}  // namespace

Chipset::Chipset(Machine& machine) : machine_(machine) {
    registers_.Read = kMethod<&Chipset::ReadKind>;
    rootBridge_.Pci.Read = kMethod<&Chipset::ReadConfig>;
    MapMemoryControllers();
    machine.BeforeDriver([this] {
        machine_.handles.Remove(PlatformRegisterProtocol::kGuid);
        machine_.handles.Install(&registers_);
        machine_.handles.Install(&rootBridge_);
        machine_.handles.Install(&systemInfo_);
    });
}

void Chipset::SetProcessor(uint32_t signature, uint8_t package) {
    // The package number fills the top four bits, so 2 becomes 0x20000000.
    machine_.hardware.cpuId[{kExtendedSignatureLeaf, 0}] = {signature, uint32_t{package} << 28, 0, 0};
}

void Chipset::SetConfig(uint8_t bus, uint8_t device, uint8_t function, uint8_t offset, uint8_t value) {
    machine_.hardware.Poke(InWindow(bus, device, function, offset), BytesOf(value));
}

void Chipset::MapMemoryControllers() {
    auto& read = machine_.hardware.onMemoryRead;
    auto& write = machine_.hardware.onMemoryWrite;
    write[kSmnIndex] = [this](uint32_t value) { smnIndex_ = value; };
    read[kSmnData] = [this] { return smn[smnIndex_]; };

    write[kChannelSelect] = [this](uint32_t value) { channel_ = value; };
    read[kChannelSelect] = [this] { return channel_; };
    for (uint32_t offset = 0; offset < kDramControllerSize; offset += sizeof(uint32_t)) {
        // The channel is looked up when the read happens, so one hook serves both channels; a
        // channel above 1 makes at() throw.
        read[kDramController + offset] = [this, offset] { return dct.at(channel_)[offset]; };
    }
    // These two addresses lie inside the range hooked by the loop above, so their read hooks must
    // be set after it or the loop would replace them.
    write[kPhyIndex] = [this](uint32_t value) { phyIndex_ = value; };
    // With phyAnswers off the done bit is not added, which lets a test play a PHY that does not
    // finish.
    read[kPhyIndex] = [this] { return phyAnswers ? phyIndex_ | kPhyAccessDone : phyIndex_; };
    read[kPhyData] = [this] { return phy.at(channel_)[phyIndex_]; };
}

EFI_STATUS Chipset::ReadKind(uint32_t address, uint8_t* value) {
    if (address != PLATFORM_REGISTER_KIND) return EFI_UNSUPPORTED;
    *value = kind;
    return EFI_SUCCESS;
}

EFI_STATUS Chipset::ReadConfig(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH width, uint64_t address, size_t count,
                               void* buffer) {
    // The address holds bus, device, function and offset in a byte each, cut out by the narrowing
    // to uint8_t: 0x00180200 is device 0x18, function 2, offset 0. The width is a power of two, so
    // two units of width 2 are 8 bytes.
    ReadPhysicalMemory(InWindow(address >> 24, address >> 16, address >> 8, address), buffer, count << width);
    return EFI_SUCCESS;
}

}  // namespace sim
