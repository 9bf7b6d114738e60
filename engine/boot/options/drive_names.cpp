#include "engine/boot/options/drive_names.h"

#include <algorithm>

#include "engine/boot/options/boot_options.h"
#include "engine/boot/options/boot_paths.h"
#include "engine/boot/platform/chipset_ids.h"
#include "engine/core/hii_strings.h"
#include "engine/core/support.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/disk_info.h"
#include "platform/uefi/protocols/file_system.h"
#include "platform/uefi/protocols/legacy_bios.h"
#include "platform/uefi/protocols/pci_io.h"
#include "resources/string_ids.h"

namespace {

// The nearest handle with that protocol above the given one; null at the root.
EFI_HANDLE ParentWith(const EFI_GUID& protocol, EFI_HANDLE handle) {
    const DevicePathPtr path = DevicePathDuplicate(DevicePathFromHandle(handle));
    const EFI_DEVICE_PATH_PROTOCOL* last = path ? LastDevicePathNode(path.get()) : nullptr;
    if (!last) return nullptr;
    *const_cast<EFI_DEVICE_PATH_PROTOCOL*>(last) = kEndOfDevicePath;
    return LocateDevice(protocol, path.get());
}

bool IsPartition(EFI_HANDLE handle) {
    const auto* blockIo = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(handle);
    return blockIo && blockIo->Media->LogicalPartition;
}

bool LeadsToDrive(const EFI_DEVICE_PATH_PROTOCOL* path) {
    constexpr uint8_t kDriveBuses[] = {MSG_ATAPI_DP, MSG_USB_DP, MSG_SATA_DP, MSG_NVME_NAMESPACE_DP};
    return FindDevicePathNode<LEGACY_DRIVE_DEVICE_PATH>(path) || std::ranges::any_of(kDriveBuses, [path](uint8_t bus) {
               return FindDevicePathNode(path, MESSAGING_DEVICE_PATH, bus) != nullptr;
           });
}

// In IDE mode the ports are spread over two PCI functions; the second has only two of them.
uint16_t IdePort(const PCI_DEVICE_PATH& controller, uint32_t channel, uint32_t device) {
    constexpr uint8_t kSecondFunction = 5;
    constexpr uint32_t kPortCount = 6;
    const uint32_t port = channel + 2 * (controller.Function == kSecondFunction ? device + 2 : device);
    return port < kPortCount ? static_cast<uint16_t>(port) : kNoSataPort;
}

uint16_t AhciPort(const PCI_DEVICE_PATH& controller, uint32_t ids, uint32_t channel) {
    constexpr uint16_t kChipsetPorts[] = {0, 1, 4, 5, 2, 3, 6, 7};
    constexpr uint8_t kSouthbridgeDevice = 0x11;
    if (IsChipsetSata(controller.Device, controller.Function, ids)) {
        return channel < std::size(kChipsetPorts) ? kChipsetPorts[channel] : kNoSataPort;
    }
    const bool isSouthbridge = controller.Device == kSouthbridgeDevice && controller.Function == 0;
    const bool isProcessor = controller.Device == 0 && (controller.Function == 0 || controller.Function == 2) &&
                             std::ranges::count(kProcessorSataDevices, ids >> 16) != 0;
    return isSouthbridge || isProcessor ? static_cast<uint16_t>(channel) : kNoSataPort;
}

// Vendor and device id; 0 when they cannot be read.
uint32_t ControllerIds(const EFI_DEVICE_PATH_PROTOCOL* path) {
    EFI_HANDLE controller = LocateDevice(EFI_PCI_IO_PROTOCOL::kGuid, path);
    auto* pci = controller ? HandleProtocol<EFI_PCI_IO_PROTOCOL>(controller) : nullptr;
    uint32_t ids = 0;
    return pci && !EFI_ERROR(pci->Pci.Read(pci, EfiPciIoWidthUint32, 0, 1, &ids)) ? ids : 0;
}

}  // namespace

void TrimTrailingSpaces(std::u16string& text) { text.erase(text.find_last_not_of(u' ') + 1); }

EFI_HANDLE FindParentBlockIo(EFI_HANDLE handle) {
    EFI_HANDLE disk = handle;
    while (disk && IsPartition(disk)) disk = ParentWith(EFI_BLOCK_IO_PROTOCOL::kGuid, disk);
    return disk ? disk : handle;
}

std::u16string DriveSizeSuffix(const EFI_DEVICE_PATH_PROTOCOL* path) {
    constexpr uint32_t kUnknownBlockSize = 0xFFFF;
    EFI_HANDLE handle = LeadsToDrive(path) ? LocateDevice(EFI_BLOCK_IO_PROTOCOL::kGuid, path) : nullptr;
    const auto* disk = handle ? HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(FindParentBlockIo(handle)) : nullptr;
    if (!disk || !disk->Media->MediaPresent || disk->Media->BlockSize == kUnknownBlockSize) return {};
    return Format(u" (%dMB) ", disk->Media->BlockSize * (disk->Media->LastBlock + 1) >> 20);
}

std::u16string DriveModelName(EFI_HANDLE disk) {
    constexpr size_t kLongestName = 99;
    for (EFI_HANDLE handle = disk; handle; handle = ParentWith(EFI_DEVICE_PATH_PROTOCOL::kGuid, handle)) {
        // A drive is usually named as the child of its controller.
        EFI_HANDLE parent = ParentWith(EFI_DEVICE_PATH_PROTOCOL::kGuid, handle);
        std::optional<std::u16string> name = parent ? GetControllerName(parent, handle) : std::nullopt;
        if (!name) name = GetControllerName(handle);
        if (!name) continue;
        name->resize(std::min(name->size(), kLongestName));
        TrimTrailingSpaces(*name);
        return *name;
    }
    return {};
}

uint16_t SataPortOfDisk(EFI_HANDLE disk) {
    const EFI_DEVICE_PATH_PROTOCOL* path = DevicePathFromHandle(disk);
    std::optional<PCI_DEVICE_PATH> controller;
    uint8_t bus = 0;
    for (const auto* node = path; node && !IsDevicePathEnd(node); node = NextDevicePathNode(node)) {
        if (const auto pci = DevicePathNodeAs<PCI_DEVICE_PATH>(node)) controller = pci;
        if (node->Type == MESSAGING_DEVICE_PATH) bus = node->SubType;
    }
    auto* info = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(disk);
    uint32_t channel = 0;
    uint32_t device = 0;
    if (!controller || bus == MSG_NVME_NAMESPACE_DP || !info || EFI_ERROR(info->WhichIde(info, &channel, &device))) {
        return kNoSataPort;
    }
    return bus == MSG_ATAPI_DP ? IdePort(*controller, channel, device)
                               : AhciPort(*controller, ControllerIds(path), channel);
}

std::optional<std::u16string> HardDriveOptionName(const EFI_DEVICE_PATH_PROTOCOL* path, const std::u16string& name) {
    const DevicePathPtr whole = ExpandHardDrivePath(path);
    if (!whole || !LocateDevice(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid, whole.get())) {
        // Without the driver's strings the option keeps its own name.
        const std::u16string format = SetupText(STR_DRIVE_NOT_PRESENT);
        return Format(format.empty() ? u"%s" : format, name);
    }
    EFI_HANDLE partition = LocateDevice(EFI_BLOCK_IO_PROTOCOL::kGuid, whole.get());
    EFI_HANDLE disk = partition ? FindParentBlockIo(partition) : nullptr;
    if (disk == partition) return std::nullopt;

    const std::u16string model = DriveModelName(disk);
    const uint16_t port = SataPortOfDisk(disk);
    if (port != kNoSataPort) return Format(u"%s (SATA6G_%d: %s)", name, port + 1, model);
    return model.empty() ? name : Format(u"%s (%s)", name, model);
}

void NameHardDriveBootOptions() {
    for (BOOT_OPTION_ENTRY& option : gBootOptions) {
        if (!DevicePathNodeAs<HARDDRIVE_DEVICE_PATH>(option.Path())) continue;
        if (auto name = HardDriveOptionName(option.Path(), option.name)) option.name = std::move(*name);
    }
}
