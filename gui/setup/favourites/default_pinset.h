// The favourites that a board starts out with.
#pragma once

#include <cstdint>
#include <vector>

// One shortcut, as the variable "Pinset" stores it.
struct PINSET_ENTRY {
    uint16_t opcodeKey;
    uint16_t key;
    uint16_t formId;

    bool operator==(const PINSET_ENTRY&) const = default;
};
static_assert(sizeof(PINSET_ENTRY) == 6);

inline constexpr char16_t kPinsetName[] = u"Pinset";

// Replaces the list with the default one, unless a list is stored and `force` is false.
void SeedDefaultPinset(std::vector<PINSET_ENTRY>& list, bool force);
