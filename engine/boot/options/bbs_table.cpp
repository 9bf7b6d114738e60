#include "engine/boot/options/bbs_table.h"

#include <algorithm>

#include "engine/boot/options/legacy_groups.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/boot_variables.h"

namespace {

void ResetPriorities(const BbsTable& table) {
    for (BBS_TABLE& entry : table.entries) {
        const uint16_t priority = entry.BootPriority;
        if (priority != BBS_DO_NOT_BOOT_FROM && priority != BBS_LOWEST_PRIORITY && priority != BBS_IGNORE_ENTRY) {
            entry.BootPriority = BBS_UNPRIORITIZED_ENTRY;
        }
    }
}

// Bars the option's disabled devices and numbers the others from `rank` on. False for an unreadable group.
bool PrioritizeLegacyGroup(const BbsTable& table, const BOOT_OPTION_ENTRY& option, uint16_t& rank,
                           bool (*takesRank)(uint16_t priority)) {
    const PoolBuffer stored = ReadVariable(u"LegacyDevOrder", LegacyDevOrderGuid);
    const auto group = LEGACY_DEV_ORDER_GROUP::Read(stored.Bytes(), option.groupOffset);
    if (!group) return false;

    for (const LEGACY_GROUP_MEMBER& member : option.members) {
        BBS_TABLE* entry = table.At(member.bbsIndex);
        // The first rank may have gone to a disabled device that the user picked by hand.
        if (entry && entry->BootPriority != 0 && std::ranges::count(group->devices, member.bbsIndex) == 0) {
            entry->BootPriority = BBS_DO_NOT_BOOT_FROM;
        }
    }
    for (const uint16_t device : group->devices) {
        BBS_TABLE* entry = LEGACY_DEV_ORDER_GROUP::IsEnabled(device) ? table.At(device) : nullptr;
        if (entry && takesRank(entry->BootPriority)) entry->BootPriority = rank++;
    }
    return true;
}

const BOOT_OPTION_ENTRY* FindLegacyOption(uint16_t number) {
    const BOOT_OPTION_ENTRY* option = FindBootOption(number);
    return option && !option->members.empty() ? option : nullptr;
}

// Numbers the devices that no rank was given yet, group by group in the order of "BootOrder".
void PrioritizeBootOrderGroups(const BbsTable& table, uint16_t rank) {
    const auto takesRank = [](uint16_t priority) { return priority == BBS_UNPRIORITIZED_ENTRY; };
    const std::optional<std::vector<uint16_t>> order = ReadVariableAsArray<uint16_t>(u"BootOrder", EFI_GLOBAL_VARIABLE);
    for (const uint16_t number : order.value_or(std::vector<uint16_t>())) {
        const BOOT_OPTION_ENTRY* next = FindLegacyOption(number);
        if (next && !PrioritizeLegacyGroup(table, *next, rank, takesRank)) break;
    }
}

}  // namespace

const EFI_DEVICE_PATH_PROTOCOL* BbsTable::PathOf(size_t index) const {
    const BBS_TABLE* entry = At(index);
    return entry && entry->DeviceHandle ? DevicePathFromHandle(entry->DeviceHandle) : nullptr;
}

EFI_LEGACY_BIOS_PROTOCOL* LocateLegacyBios() { return LocateProtocol<EFI_LEGACY_BIOS_PROTOCOL>(); }

std::optional<BbsTable> GetBbsTable() {
    EFI_LEGACY_BIOS_PROTOCOL* bios = LocateLegacyBios();
    uint16_t channelCount = 0;
    HDD_INFO* channels = nullptr;
    uint16_t entryCount = 0;
    BBS_TABLE* entries = nullptr;
    if (!bios || EFI_ERROR(bios->GetBbsInfo(bios, &channelCount, &channels, &entryCount, &entries)))
        return std::nullopt;
    return BbsTable{{entries, entryCount}, {channels, channelCount}};
}

bool IsBbsDevicePath(const EFI_DEVICE_PATH_PROTOCOL* path) {
    constexpr uint8_t kTypeMask = 0x7F;
    return (path->Type & kTypeMask) == BBS_DEVICE_PATH && path->SubType == BBS_BBS_DP;
}

void SetBbsPriorities(std::span<const uint16_t> order) {
    const std::optional<BbsTable> table = GetBbsTable();
    if (!table) return;
    ResetPriorities(*table);
    const auto takesRank = [](uint16_t priority) { return priority != 0 && priority != BBS_DO_NOT_BOOT_FROM; };
    uint16_t rank = 0;
    for (const uint16_t number : order) {
        if (const auto* option = FindLegacyOption(number)) PrioritizeLegacyGroup(*table, *option, rank, takesRank);
    }
}

EFI_STATUS BootLegacyMemberFirst(const BOOT_OPTION_ENTRY& option, size_t member) {
    const std::optional<BbsTable> table = GetBbsTable();
    BBS_TABLE* chosen = table && member < option.members.size() ? table->At(option.members[member].bbsIndex) : nullptr;
    if (!chosen) return EFI_NOT_FOUND;
    ResetPriorities(*table);
    chosen->BootPriority = 0;
    PrioritizeBootOrderGroups(*table, 1);
    return EFI_SUCCESS;
}
