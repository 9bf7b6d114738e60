// The "LegacyDevOrder" variable: for each legacy boot option, a group of BBS table indexes in boot order.
#pragma once

#include <optional>

#include "engine/boot/options/boot_options.h"

struct VARIABLE_CACHE_ENTRY;

// One group of a "LegacyDevOrder" image.
struct LEGACY_DEV_ORDER_GROUP {
    static constexpr size_t kHeaderSize = 6;
    // Set in the index of a device that is stored as disabled.
    static constexpr uint16_t kDisabled = 0xFF00;

    uint32_t bbsType;
    std::vector<uint16_t> devices;

    // Nothing when the group's length is impossible or runs past the end of the image.
    static std::optional<LEGACY_DEV_ORDER_GROUP> Read(std::span<const uint8_t> image, size_t offset);
    // False, with nothing written, when the group does not fit.
    bool Write(std::span<uint8_t> image, size_t offset) const;
    static bool IsEnabled(uint16_t device) { return (device & kDisabled) == 0; }
    size_t Size() const { return kHeaderSize + devices.size() * sizeof(uint16_t); }
};

// The groups of a "LegacyDevOrder" image in order, each with its offset, up to the first damaged one.
struct LEGACY_GROUP_WALK {
    struct Placed {
        size_t offset;
        LEGACY_DEV_ORDER_GROUP group;
    };
    std::vector<Placed> groups;
    bool damaged = false;  // a group before the end of the image could not be read
};
LEGACY_GROUP_WALK WalkLegacyGroups(std::span<const uint8_t> image);

// The group that the legacy-order page edits; points into gBootOptions.
extern BOOT_OPTION_ENTRY* gCurrentLegacyGroup;

// The n-th legacy option of the table, or null.
BOOT_OPTION_ENTRY* FindLegacyGroup(size_t index);
void SelectLegacyGroup(size_t index);
std::u16string LegacyGroupDisplayName(const BOOT_OPTION_ENTRY& option);

// Makes the groups agree with the BBS table and BootOrder, and gives each legacy option its members.
void BuildLegacyGroups();

// Gives `working` the groups of `source`, rearranged to follow BootOrder. Used when defaults are loaded.
void SyncLegacyDevOrder(VARIABLE_CACHE_ENTRY& working, std::span<const uint8_t> source);
// Stores the edited value as "LegacyDevOrder" and "DisabledDevs".
EFI_STATUS SaveLegacyDevOrder(VARIABLE_CACHE_ENTRY& working);

// The whole edited value with `device` chosen for the slot at that byte offset of the current group.
// Empty when the offset is outside that group.
std::vector<uint8_t> SetLegacyGroupEntry(uint16_t device, size_t offset);
