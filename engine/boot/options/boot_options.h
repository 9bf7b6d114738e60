// The Boot#### and Driver#### load options as in-memory tables.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/uefi/uefi.h"

struct EFI_DEVICE_PATH_PROTOCOL;

struct LEGACY_GROUP_MEMBER {
    uint16_t bbsIndex;
    std::u16string name;
};

struct BOOT_OPTION_ENTRY {
    uint16_t number = 0;
    uint32_t attributes = 0;
    std::u16string name;
    std::vector<uint8_t> filePathList;  // Checked: holds at least one whole device path.
    std::vector<uint8_t> optionalData;
    // Legacy options only: where the group stands in "LegacyDevOrder", and its devices.
    size_t groupOffset = 0;
    std::vector<LEGACY_GROUP_MEMBER> members;

    const EFI_DEVICE_PATH_PROTOCOL* Path() const {
        return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(filePathList.data());
    }
    bool IsActive() const;
    bool IsHidden() const;
    bool IsLegacy() const;
    // The BBS device type of a legacy option.
    uint16_t BbsDeviceType() const;
};

// By option number. Deleting an option moves the entries behind it.
extern std::vector<BOOT_OPTION_ENTRY> gBootOptions;
extern std::vector<BOOT_OPTION_ENTRY> gDriverOptions;

// A number that no option has: it stands for "Disabled" in the order values that setup edits.
extern uint16_t gDisabledOrderMarker;
extern uint16_t gDisabledDriverOrderMarker;

// Reads all options and rewrites BootOrder, DriverOrder and "LegacyDevOrder" to agree with them. Where the store
// cannot be listed, it reads the options that the orders name and leaves the orders as they are.
EFI_STATUS EnumerateBootOptions();
// False when the last enumeration could not list the store: an option may then be missing from the tables.
bool OptionTablesAreWhole();

BOOT_OPTION_ENTRY* FindBootOption(uint16_t number);
BOOT_OPTION_ENTRY* FindDriverOption(uint16_t number);

// A legacy option goes by the name of its first device. Empty when its group cannot be read.
std::u16string GetBootOptionName(const BOOT_OPTION_ENTRY& option);

// Take the option out of the table and the edited order and say so; the next save deletes its variable.
EFI_STATUS DeleteBootOption(uint16_t number);
void DeleteDriverOption(uint16_t number);
// Puts back the options whose deletion has not been saved.
void RestoreDeletedOptions();
// Deletes their variables instead. The first failure is the result.
EFI_STATUS CommitDeletedOptions();

// The entries of an order value; a partial last one is dropped.
std::vector<uint16_t> OrderEntries(std::span<const uint8_t> value);
