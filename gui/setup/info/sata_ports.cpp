/*
 * Works out which drive is at which SATA connector and keeps one description for each port.
 * BuildSataPortRecords goes through the disk handles, compares the PCI node in each device path
 * with the processor's layout, and so tells drives on the processor's own controller from those
 * behind the chipset. The controller's mode then decides how channel and device become a port, and
 * the drive's identify data supplies the text. SataPortRecord only reads the stored list, so until
 * that is built every port shows as empty.
 */
#include "gui/setup/info/sata_ports.h"

#include <algorithm>
#include <array>

#include "engine/boot/platform/platform_queries.h"
#include "gui/setup/info/board_info.h"
#include "gui/setup/info/config_space.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/hardware.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/system_info.h"
#include "platform/uefi/protocols/disk_info.h"
#include "platform/uefi/protocols/pci_io.h"

namespace {

// How one processor family in one package is wired. A drive's device path is compared with `sata`
// and `chipsetRootPort`, both of them functions on bus 0.
struct ProcessorLayout {
    uint32_t signature;
    uint8_t package;
    PCI_FUNCTION sata;
    // When `sata` is only a bridge: the controller's function of device 0 behind it.
    std::optional<uint8_t> functionBehindBridge;
    PCI_FUNCTION chipsetRootPort;
};

constexpr ProcessorLayout kProcessors[] = {
    {0x660F00, 2, {0x11, 0}, std::nullopt, {2, 4}},
    {0x800F00, 2, {8, 1}, 2, {1, 3}},
    {0x810F00, 2, {8, 2}, 0, {1, 2}},
};

// By SYSTEM_TOPOLOGY::chipsetRootPort.
constexpr PCI_FUNCTION kRootPorts[] = {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {1, 1}, {1, 2}, {1, 3}};
constexpr uint8_t kChipsetSataFunction = 1;
// Indexed by the controller's channel, with ports counted from 0: channel 2 is port 4.
constexpr uint8_t kChipsetPortOfChannel[] = {0, 1, 4, 5, 2, 3, 6, 7};

constexpr uint8_t kSubClassRegister = 0x0A;
// Where a bridge keeps the number of the bus behind it.
constexpr uint32_t kSecondaryBusRegister = 0x19;
constexpr uint8_t kIdeSubClass = 1;
constexpr uint8_t kSecondIdeFunction = 5;

// The answer to IDENTIFY DEVICE, by word.
using IdentifyData = std::array<uint16_t, 256>;
// Numbers of several words begin at the word named here, lowest word first.
constexpr size_t kConfigurationWord = 0, kModelWord = 27, kModelWords = 20, kSectors28Word = 60, kFeaturesWord = 83,
                 kSectors48Word = 100, kSectorLayoutWord = 106, kSectorSizeWord = 117;
constexpr uint16_t kPacketDevice = 1 << 15;
constexpr uint16_t kHas48BitAddresses = 1 << 10;
// The mask takes bits 15, 14 and 12. The word is valid with bit 15 clear and bit 14 set, and bit
// 12 then says that sectors are longer than usual.
constexpr uint16_t kSectorLayoutMask = 0xD000, kHasLongSectors = 0x5000;
constexpr uint64_t kUsualSectorSize = 512;

// Empty for a port without a drive.
std::vector<std::u16string> gDrives;

const ProcessorLayout* FindProcessor() {
    constexpr uint32_t kExtendedSignatureLeaf = 0x80000001, kFamilyAndExtendedModel = 0x0FFF0F00, kPackageShift = 28;
    const CpuIdResult id = CpuId(kExtendedSignatureLeaf);
    const auto* found = std::ranges::find_if(kProcessors, [&id](const ProcessorLayout& layout) {
        // The mask drops the low model digit and the stepping, so 0x00800F11 matches 0x800F00. The
        // package type is in the top four bits of ebx, and both must fit.
        return layout.signature == (id.eax & kFamilyAndExtendedModel) && layout.package == id.ebx >> kPackageShift;
    });
    return found == std::end(kProcessors) ? nullptr : found;
}

// Goes through the root bridge protocol because ConfigAddress reaches bus 0 only, while the
// controller may be on a bus behind a bridge.
uint8_t ReadSubClass(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& pci, uint8_t bus, PCI_FUNCTION target) {
    const uint64_t address = EFI_PCI_ADDRESS(bus, target.device, target.function, kSubClassRegister);
    uint8_t subClass = 0;
    pci.Pci.Read(&pci, EfiPciWidthUint8, address, 1, &subClass);
    return subClass;
}

uint8_t ReadSubClassBehind(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& pci, PCI_FUNCTION bridge, uint8_t function) {
    // The bridge itself is on bus 0, so its bus number can be read through the window; the
    // controller is then device 0 on that bus.
    return ReadSubClass(pci, MmioRead8(ConfigAddress(bridge, kSecondaryBusRegister)), {0, function});
}

uint8_t ReadProcessorSubClass(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& pci, const ProcessorLayout& processor) {
    if (!processor.functionBehindBridge) return ReadSubClass(pci, 0, processor.sata);
    return ReadSubClassBehind(pci, processor.sata, *processor.functionBehindBridge);
}

std::optional<uint8_t> ChipsetRootPortIndex() {
    const auto* system = LocateProtocol<SystemInfoProtocol>();
    // Nothing when the protocol or its topology is missing or names no root port. The value is not
    // checked against kRootPorts here; that is left to the caller.
    if (!system || !system->topology || system->topology->chipsetRootPort == SYSTEM_TOPOLOGY::kNoRootPort) return {};
    return system->topology->chipsetRootPort;
}

// In IDE mode a port is made of channel and device. In other modes the channel is the port on the
// processor's controller, and the chipset's goes through its table.
std::optional<size_t> PortOf(EFI_DISK_INFO_PROTOCOL& disk, uint8_t subClass, uint8_t function, bool onChipset) {
    uint32_t channel = 0;
    uint32_t device = 0;
    if (EFI_ERROR(disk.WhichIde(&disk, &channel, &device))) return std::nullopt;
    if (subClass == kIdeSubClass) {
        size_t port = device + size_t{2} * channel;
        // The slave of channel 0 gives 1 and moves to 2, the master of channel 1 gives 2 and moves
        // to 1; 0 and 3 stay.
        if (port == 1 || port == 2) port ^= 3;  // Both masters come before the slaves.
        return function == kSecondIdeFunction ? port + 4 : port;
    }
    if (!onChipset) return channel;
    if (channel >= std::size(kChipsetPortOfChannel)) return std::nullopt;
    return kChipsetPortOfChannel[channel];
}

IdentifyData Identify(EFI_DISK_INFO_PROTOCOL& disk) {
    IdentifyData words{};
    uint32_t size = sizeof(words);
    // Success and every other error end here. Only a buffer that is too small is worth a second
    // call, for which size now holds the length needed.
    if (disk.Identify(&disk, words.data(), &size) != EFI_BUFFER_TOO_SMALL) return words;

    PoolBuffer longer = PoolBuffer::Allocate(size);
    if (!longer || EFI_ERROR(disk.Identify(&disk, longer.data(), &size))) return words;
    // Takes just the first 256 words of the longer answer.
    return ByteReader(longer.Bytes()).Read<IdentifyData>();
}

// Starts at the highest word and shifts it up: 0x2AB0 followed by 0x0001 gives 0x12AB0. Four words
// fill the result, so count must not be more.
uint64_t NumberAt(const IdentifyData& words, size_t first, size_t count) {
    uint64_t number = 0;
    while (count-- > 0) number = number << 16 | words[first + count];
    return number;
}

std::string ModelOf(const IdentifyData& words) {
    std::string model;
    for (const uint16_t word : std::span(words).subspan(kModelWord, kModelWords)) {
        // Each word holds two characters with the first in the high byte: 0x5341 is "SA".
        model += {static_cast<char>(word >> 8), static_cast<char>(word)};
    }
    // Without a zero character find gives npos, and the minimum keeps the whole length.
    model.resize(std::min(model.size(), model.find('\0')));
    // A model of blanks alone becomes empty, because npos + 1 is 0 and everything is erased.
    return model.erase(model.find_last_not_of(' ') + 1);
}

uint64_t CapacityOf(const IdentifyData& words) {
    if (!(words[kFeaturesWord] & kHas48BitAddresses)) return NumberAt(words, kSectors28Word, 2) * kUsualSectorSize;
    const bool hasLongSectors = (words[kSectorLayoutWord] & kSectorLayoutMask) == kHasLongSectors;
    // The drive gives its sector size in words of two bytes, so 2048 means 4096 bytes.
    const uint64_t sectorSize = hasLongSectors ? NumberAt(words, kSectorSizeWord, 2) * 2 : kUsualSectorSize;
    return NumberAt(words, kSectors48Word, 4) * sectorSize;
}

std::u16string DescribeDrive(const IdentifyData& words) {
    if (words[kConfigurationWord] & kPacketDevice) return Format(u"%a ATAPI", ModelOf(words));
    // Decimal gigabytes, cut and not rounded: 500,107,862,016 bytes give 5001 tenths, shown as
    // 500.1GB.
    const uint64_t tenthsOfGb = CapacityOf(words) / 100'000'000;
    return Format(u"%a (%d.%dGB)", ModelOf(words), tenthsOfGb / 10, tenthsOfGb % 10);
}

void RecordDrive(EFI_HANDLE drive, uint8_t subClass, uint8_t function, bool onChipset) {
    auto* disk = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(drive);
    const std::optional<size_t> port = disk ? PortOf(*disk, subClass, function, onChipset) : std::nullopt;
    // A port beyond the board's count is passed over, and its drive is not asked to identify
    // itself.
    if (port && *port < gDrives.size()) gDrives[*port] = DescribeDrive(Identify(*disk));
}

}  // namespace

void BuildSataPortRecords() {
    // Comes before the early returns, so an unknown processor still leaves one empty entry for
    // each port and a second call forgets the drives of the first.
    gDrives.assign(gBoardInfo.sataPortCount, {});
    const ProcessorLayout* processor = FindProcessor();
    auto* pci = LocateProtocol<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>();
    if (!processor || !pci) return;

    for (EFI_HANDLE drive : HandlesWith(EFI_DISK_INFO_PROTOCOL::kGuid)) {
        const EFI_DEVICE_PATH_PROTOCOL* path = DevicePathFromHandle(drive);
        const auto node = FindDevicePathNode<PCI_DEVICE_PATH>(path);
        if (!node) continue;

        const PCI_FUNCTION first = {node->Device, node->Function};
        if (first == processor->sata) {
            RecordDrive(drive, ReadProcessorSubClass(*pci, *processor), first.function, false);
        } else if (first == processor->chipsetRootPort && !CheckStorageController(path)) {
            const std::optional<uint8_t> rootPort = ChipsetRootPortIndex();
            if (!rootPort) return;
            if (*rootPort >= std::size(kRootPorts)) continue;
            // The mode is read from the controller behind the root port that the topology names,
            // not from the node in the path.
            RecordDrive(drive, ReadSubClassBehind(*pci, kRootPorts[*rootPort], kChipsetSataFunction), first.function,
                        true);
        }
    }
}

std::u16string SataPortRecord(size_t port) {
    // The size test guards the index, here and in the line below. Port 0 is labelled SATA6G_1.
    const bool isEmpty = port >= gDrives.size() || gDrives[port].empty();
    return ConnectorText(Format(u"SATA6G_%d", port + 1), isEmpty ? kEmptyConnector : gDrives[port]);
}
