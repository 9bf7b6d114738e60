// Live facts about the machine, as texts for the pages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum INFO_ID : uint8_t {
    INFO_CPU_CLOCK = 2,
    INFO_BASE_CLOCK = 3,
    INFO_CPU_RATIO = 4,
    INFO_CORE_VOLTAGE = 5,
    INFO_CPU_TEMPERATURE = 6,
    INFO_MEMORY_CLOCK = 9,
    INFO_MEMORY_VOLTAGE = 10,
    INFO_MEMORY_SIZE = 12,
    INFO_RAIL_3V3 = 13,
    INFO_RAIL_5V = 14,
    INFO_RAIL_12V = 15,
};

// A reading out of range begins with the escape of the warning colour.
std::optional<std::u16string> GetInfoText(INFO_ID id);
