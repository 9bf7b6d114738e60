// Live facts about the machine, as numbers and as texts for the pages. A source that is missing reads as 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/build_settings.h"

// The hardware monitor's sections: the processor, the memory and the voltages.
inline constexpr size_t kMonitorSectionCount = 3;

struct BOARD_INFO {
    std::array<size_t, kMonitorSectionCount> monitorSectionRows;  // the readings shown in each
    size_t fanCount;
    size_t memorySlotCount;
    size_t sataPortCount;
};
// The processor's and the chassis fan, and the board's further headers.
inline constexpr size_t kTunedFanCount = 2;
inline constexpr BOARD_INFO gBoardInfo = {.monitorSectionRows = {5, 3, 3},
                                          .fanCount = kTunedFanCount + kExtraFans.size(),
                                          .memorySlotCount = std::size(kMemorySlotNames),
                                          .sataPortCount = kSataPortCount};

enum HW_VALUE : uint8_t {
    HW_CPU_CLOCK = 0,          // MHz
    HW_BASE_CLOCK = 1,         // tenths of a MHz
    HW_CPU_RATIO = 2,          // thousandths
    HW_CORE_VOLTAGE = 3,       // mV, like every voltage
    HW_CPU_TEMPERATURE = 4,    // degrees Celsius
    HW_BOARD_TEMPERATURE = 5,  // degrees Celsius
    HW_MEMORY_CLOCK = 7,       // MHz
    HW_MEMORY_VOLTAGE = 8,
    HW_MEMORY_SIZE = 10,  // MB
    HW_RAIL_12V = 11,
    HW_RAIL_5V = 12,
    HW_RAIL_3V3 = 13,
    HW_CPU_FAN = 14,  // revolutions a minute
    HW_CHASSIS_FAN = 15,
    HW_FIRST_EXTRA_FAN = 16,
    HW_LAST_EXTRA_FAN = 19,
};

enum INFO_ID : uint8_t {
    INFO_MODEL_AND_VERSION = 0,
    INFO_CPU_NAME = 1,
    INFO_CPU_CLOCK = 2,
    INFO_BASE_CLOCK = 3,
    INFO_CPU_RATIO = 4,
    INFO_CORE_VOLTAGE = 5,
    INFO_CPU_TEMPERATURE = 6,
    INFO_BOARD_TEMPERATURE = 7,
    INFO_MEMORY_SUMMARY = 8,
    INFO_MEMORY_CLOCK = 9,
    INFO_MEMORY_VOLTAGE = 10,
    INFO_UNUSED_VOLTAGE = 11,
    INFO_MEMORY_SIZE = 12,
    INFO_RAIL_3V3 = 13,
    INFO_RAIL_5V = 14,
    INFO_RAIL_12V = 15,
    INFO_CPU_FAN = 16,
    INFO_CHASSIS_FAN = 17,
    INFO_FIRST_EXTRA_FAN = 18,  // one for each of the board's further headers
    INFO_LAST_EXTRA_FAN = 21,
};

static_assert(kExtraFans.size() <= HW_LAST_EXTRA_FAN - HW_FIRST_EXTRA_FAN + 1, "a hardware value for each header");

// Needs the variable cache.
void InitBoardInfo();

int64_t GetHwValue(HW_VALUE index);

// A reading out of range begins with the escape of the warning colour. Nothing for an id without a text, and while
// the settings are not cached. A fan also gives its speed as a number.
std::optional<std::u16string> GetInfoText(INFO_ID id, int64_t* fanSpeed = nullptr);

std::u16string GetDimmText(uint8_t slot);

// What a slot or port holds: its name in grey, then the content in white.
std::u16string ConnectorText(std::u16string_view name, std::u16string_view content);
inline constexpr char16_t kEmptyConnector[] = u"N/A";
