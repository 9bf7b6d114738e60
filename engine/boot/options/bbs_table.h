// The legacy BIOS's table of boot devices: their names, and the priorities in which it tries them.
#pragma once

#include <optional>

#include "engine/boot/options/boot_options.h"
#include "platform/uefi/protocols/legacy_bios.h"

struct BbsTable {
    std::span<BBS_TABLE> entries;
    std::span<const HDD_INFO> channels;

    // Indexes come from NVRAM: null when there is no such entry.
    BBS_TABLE* At(size_t index) const { return index < entries.size() ? &entries[index] : nullptr; }
    // Null when the entry, its handle or the handle's path is missing.
    const EFI_DEVICE_PATH_PROTOCOL* PathOf(size_t index) const;
};

EFI_LEGACY_BIOS_PROTOCOL* LocateLegacyBios();
std::optional<BbsTable> GetBbsTable();

bool IsBbsDevicePath(const EFI_DEVICE_PATH_PROTOCOL* path);
std::u16string LegacyDeviceName(const BbsTable& table, size_t index);

// Ranks the devices of the legacy options among these, group after group.
void SetBbsPriorities(std::span<const uint16_t> order);
// Ranks one device first and the groups of BootOrder behind it.
EFI_STATUS BootLegacyMemberFirst(const BOOT_OPTION_ENTRY& option, size_t member);
