// The firmware version as the setup screens show it.
#pragma once

#include <cstdint>

// Printed with "%04x": every decimal digit is a nibble.
constexpr uint32_t kSetupBuildYear = 0x2019;

// Fills the version numbers into the version line of every language.
void UpdateVersionStrings();
