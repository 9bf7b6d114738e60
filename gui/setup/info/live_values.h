// What the memory controller and the voltage regulators really run with, for the questions that set them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum LIVE_VALUE_KIND : uint8_t { LIVE_VALUE_TIMING, LIVE_VALUE_VOLTAGE };
enum LIVE_VALUE_SOURCE : uint8_t { LIVE_CHANNEL_A = 0, LIVE_CHANNEL_B = 1, LIVE_REGULATOR = 255 };

// Questions are known by the string id of their prompt.
std::optional<LIVE_VALUE_KIND> IsLiveValueQuestion(uint16_t promptToken);
// Empty for a channel without memory.
std::u16string GetLiveValueText(uint16_t promptToken, LIVE_VALUE_SOURCE source);
