// What loading defaults and discarding changes need to know of the legacy boot devices.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The groups of "DefaultLegacyDevOrder" in the order in which "LegacyDevOrder" has them now. The present value itself
// when some group has no default; empty when the two values do not describe the same devices.
std::vector<uint8_t> ReorderDefaultLegacyDevOrder(std::span<const uint8_t> defaults);

// The option number of gCurrentLegacyGroup; 0 when that is no entry of the boot-option table.
uint16_t CurrentLegacyGroupNumber();
