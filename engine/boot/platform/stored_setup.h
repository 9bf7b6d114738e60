// The board's settings as they are stored, whatever setup has edited since.
#pragma once

#include <algorithm>

#include "platform/runtime/variables.h"
#include "platform/uefi/private/setup_variable.h"

// The fields that an older, shorter variable lacks are zero.
inline std::optional<SETUP_DATA> ReadStoredSetup() {
    const PoolBuffer stored = ReadVariable(SETUP_DATA::kName, SETUP_DATA::kGuid);
    if (stored.empty()) return std::nullopt;
    SETUP_DATA setup{};
    std::memcpy(&setup, stored.data(), std::min(stored.size(), sizeof(setup)));
    return setup;
}
