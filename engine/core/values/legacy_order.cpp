#include "engine/core/values/legacy_order.h"

#include <algorithm>

#include "engine/boot/options/bbs_table.h"
#include "engine/boot/options/legacy_groups.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/boot_variables.h"

namespace {

// Nothing when a group is damaged.
std::optional<std::vector<LEGACY_DEV_ORDER_GROUP>> ReadGroups(std::span<const uint8_t> order) {
    LEGACY_GROUP_WALK walk = WalkLegacyGroups(order);
    if (walk.damaged) return std::nullopt;
    std::vector<LEGACY_DEV_ORDER_GROUP> groups;
    for (LEGACY_GROUP_WALK::Placed& placed : walk.groups) groups.push_back(std::move(placed.group));
    return groups;
}

bool IsUsbDevicePath(const EFI_DEVICE_PATH_PROTOCOL* path) {
    return FindDevicePathNode(path, MESSAGING_DEVICE_PATH, MSG_USB_DP) != nullptr ||
           FindDevicePathNode(path, MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP) != nullptr ||
           FindDevicePathNode(path, MESSAGING_DEVICE_PATH, MSG_USB_WWID_DP) != nullptr;
}

// USB sticks and built-in disks are two groups of the same type.
bool IsSameKind(const LEGACY_DEV_ORDER_GROUP& first, const LEGACY_DEV_ORDER_GROUP& second, const BbsTable& table) {
    const auto isOnUsb = [&table](const LEGACY_DEV_ORDER_GROUP& group) {
        return !group.devices.empty() && IsUsbDevicePath(table.PathOf(static_cast<uint8_t>(group.devices.front())));
    };
    return first.bbsType == second.bbsType && (first.bbsType != BBS_HARDDISK || isOnUsb(first) == isOnUsb(second));
}

}  // namespace

std::vector<uint8_t> ReorderDefaultLegacyDevOrder(std::span<const uint8_t> defaults) {
    if (defaults.empty()) return {};
    const auto table = GetBbsTable();
    const std::optional<std::vector<uint8_t>> stored =
        ReadVariableAsArray<uint8_t>(u"LegacyDevOrder", LegacyDevOrderGuid);
    if (!stored) return {};
    const std::vector<uint8_t>& current = *stored;
    const auto defaultGroups = ReadGroups(defaults);
    const auto currentGroups = ReadGroups(current);
    if (!table || current.size() != defaults.size() || !defaultGroups || !currentGroups) return {};

    std::vector<uint8_t> reordered(defaults.size());
    size_t filled = 0;
    for (const LEGACY_DEV_ORDER_GROUP& group : *currentGroups) {
        const auto match = std::ranges::find_if(*defaultGroups, [&](const LEGACY_DEV_ORDER_GROUP& candidate) {
            return IsSameKind(candidate, group, *table);
        });
        if (match == defaultGroups->end() || !match->Write(reordered, filled)) return current;
        filled += match->Size();
    }
    return filled == reordered.size() ? reordered : current;
}

uint16_t CurrentLegacyGroupNumber() {
    for (const BOOT_OPTION_ENTRY& option : gBootOptions) {
        if (&option == gCurrentLegacyGroup) return option.number;
    }
    return 0;
}
