// The list of favourites, which the user knows as "Pinset": shortcuts to questions, kept in NVRAM.
#pragma once

#include <span>

#include "engine/core/setup_records.h"

// One shortcut, as the variable "Pinset" stores it.
struct PINSET_ENTRY {
    uint16_t opcodeKey;
    uint16_t key;
    uint16_t formId;

    bool operator==(const PINSET_ENTRY&) const = default;
};
static_assert(sizeof(PINSET_ENTRY) == 6);

// Reads the stored list, or else starts from the default one. Only the first call in a boot does anything.
void LoadPinset();
EFI_STATUS SavePinset();

// With the shortcuts whose question this firmware no longer has.
std::span<const PINSET_ENTRY> PinsetEntries();

PINSET_ENTRY PinsetEntryOf(const CONTROL_INFO& control);
// Null when the question is gone.
CONTROL_INFO* FindPinnedControl(const PINSET_ENTRY& entry);

// False when the list has the entry already, or is full.
bool AddPinsetEntry(const PINSET_ENTRY& entry);
bool RemovePinsetEntry(const PINSET_ENTRY& entry);
// Both are remembered at once, whether or not the list is saved: they decide if a start without one gets the defaults.
void DeleteAllPinset();
void RecoverDefaultPinset();
