#include "board/boot_manager/drive_options.h"

#include <algorithm>

#include "platform/runtime/device_path.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/file.h"
#include "platform/runtime/load_option.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/boot_variables.h"

namespace {

struct Drive {
    const EFI_DEVICE_PATH_PROTOCOL* path;
    std::u16string label;
    bool hasOption = false;
};

std::vector<Drive> FindBootableDrives() {
    std::vector<Drive> drives;
    for (const EFI_HANDLE handle : HandlesWith(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid)) {
        const EFI_DEVICE_PATH_PROTOCOL* path = DevicePathFromHandle(handle);
        const File root = File::OpenVolume(handle);
        if (!path || !root.Open(EFI_REMOVABLE_MEDIA_FILE_NAME)) continue;
        const PoolBuffer info = root.GetInfo(EFI_FILE_SYSTEM_INFO::kGuid);
        const auto* volume = info.As<EFI_FILE_SYSTEM_INFO>();
        drives.push_back({path, volume && volume->VolumeLabel[0] ? volume->VolumeLabel : u"UEFI OS"});
    }
    return drives;
}

// The partition of a fixed disk is known by its signature, so that it is still found on another port.
const EFI_DEVICE_PATH_PROTOCOL* ShortestPath(const Drive& drive) {
    const auto* partition = FindDevicePathNode(drive.path, MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP);
    return partition && !FindDevicePathNode<USB_DEVICE_PATH>(drive.path) ? partition : drive.path;
}

// The nodes of a path that name a device: those before its file or its end.
std::span<const uint8_t> DeviceNodes(const EFI_DEVICE_PATH_PROTOCOL* path) {
    const EFI_DEVICE_PATH_PROTOCOL* end = path;
    while (!IsDevicePathEnd(end) && (end->Type != MEDIA_DEVICE_PATH || end->SubType != MEDIA_FILEPATH_DP)) {
        end = NextDevicePathNode(end);
    }
    return {reinterpret_cast<const uint8_t*>(path), reinterpret_cast<const uint8_t*>(end)};
}

bool LeadsTo(const LoadOption& option, const Drive& drive) {
    const std::span<const uint8_t> wanted = DeviceNodes(option.Path());
    const auto startsPath = [wanted](const EFI_DEVICE_PATH_PROTOCOL* path) {
        const std::span<const uint8_t> nodes = DeviceNodes(path);
        return !wanted.empty() && wanted.size() <= nodes.size() &&
               std::ranges::equal(wanted, nodes.first(wanted.size()));
    };
    return startsPath(drive.path) || startsPath(ShortestPath(drive));
}

enum class Verdict { kKept, kOrphaned, kUnread };

// Marks the drives that the option leads to. An option of ours whose drive is gone is orphaned; one that could not be
// read for want of memory may be either, so nothing may be decided from the store this time.
Verdict Judge(const std::u16string& name, std::vector<Drive>& drives) {
    const std::optional<PoolBuffer> stored = TryReadVariable(name.c_str(), EFI_GLOBAL_VARIABLE);
    if (!stored) return Verdict::kUnread;
    const ParsedLoadOption parsed = ParseLoadOption(stored->Bytes());
    if (parsed.outOfMemory) return Verdict::kUnread;
    if (!parsed.option) return Verdict::kKept;
    const LoadOption& option = *parsed.option;
    bool present = false;
    for (Drive& drive : drives) {
        if (LeadsTo(option, drive)) present = drive.hasOption = true;
    }
    return !present && std::ranges::equal(option.data, BytesOf(BoardDriveOptionGuid)) ? Verdict::kOrphaned
                                                                                      : Verdict::kKept;
}

// `taken` holds the numbers of every stored option, whatever the case of its name, and gets the new one.
std::optional<uint16_t> AddOption(const Drive& drive, std::vector<uint16_t>& taken) {
    const DevicePathPtr file = DevicePathFromFileName(nullptr, EFI_REMOVABLE_MEDIA_FILE_NAME);
    const DevicePathPtr path = DevicePathAppend(ShortestPath(drive), file.get());
    if (!file || !path) return std::nullopt;

    uint16_t number = 1;
    while (number != 0 && std::ranges::count(taken, number) != 0) ++number;
    const LoadOption option{LOAD_OPTION_ACTIVE, drive.label, DevicePathBytes(path.get()),
                            BytesOf(BoardDriveOptionGuid)};
    // Writing no bytes would delete the variable.
    const std::vector<uint8_t> stored = SerializeLoadOption(option);
    if (number == 0 || stored.empty() ||
        EFI_ERROR(
            WriteVariable(BootOptionVariableName(number).c_str(), EFI_GLOBAL_VARIABLE, kVariableNvBsRt, stored))) {
        return std::nullopt;
    }
    taken.push_back(number);
    return number;
}

// Flash wears: an order is only written when it changes.
void StoreOrder(const char16_t* name, const EFI_GUID& vendor, uint32_t attributes, const std::vector<uint16_t>& order) {
    const std::optional<std::vector<uint16_t>> stored = ReadVariableAsArray<uint16_t>(name, vendor);
    if (!stored || order != *stored) WriteVariable(name, vendor, attributes, BytesOfRange(order));
}

}  // namespace

void RefreshDriveOptions() {
    // Without the whole list an option that was not listed would count as missing, and its drive would get a second
    // one.
    const std::optional<std::vector<LoadOptionVariable>> options = ListLoadOptions(u"Boot");
    // Nor may an order that could not be read be rewritten from nothing.
    std::optional<std::vector<uint16_t>> stored = ReadVariableAsArray<uint16_t>(u"BootOrder", EFI_GLOBAL_VARIABLE);
    if (!options || !stored) return;
    std::vector<Drive> drives = FindBootableDrives();
    std::vector<uint16_t>& order = *stored;
    // Room for a new option per drive at the most.
    std::vector<uint16_t> taken;
    if (!TryReserve(taken, options->size() + drives.size()) || !TryReserve(order, order.size() + drives.size())) {
        return;
    }
    std::vector<const LoadOptionVariable*> orphans;
    for (const LoadOptionVariable& option : *options) {
        taken.push_back(option.number);
        switch (Judge(option.name, drives)) {
        case Verdict::kKept: break;
        case Verdict::kOrphaned:
            if (!TryAppend(orphans, &option)) return;
            break;
        case Verdict::kUnread: return;
        }
    }
    for (const LoadOptionVariable* orphan : orphans) {
        if (!EFI_ERROR(DeleteVariable(orphan->name.c_str(), EFI_GLOBAL_VARIABLE))) std::erase(order, orphan->number);
    }
    for (const Drive& drive : drives) {
        const std::optional<uint16_t> number = drive.hasOption ? std::nullopt : AddOption(drive, taken);
        if (number && std::ranges::count(order, *number) == 0) order.push_back(*number);
    }
    StoreOrder(u"BootOrder", EFI_GLOBAL_VARIABLE, kVariableNvBsRt, order);
    if (const std::optional<std::vector<uint16_t>> numbers = ListLoadOptionNumbers(u"Boot")) {
        StoreOrder(u"DefaultBootOrder", DefaultBootOrderGuid, kVariableBs, *numbers);
    }
}
