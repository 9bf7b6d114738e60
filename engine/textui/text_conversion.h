// Between texts, numbers and dates.
#pragma once

#include <string>
#include <string_view>

#include "platform/uefi/uefi.h"

enum NUMBER_BASE : uint8_t { BASE_DECIMAL = 10, BASE_HEXADECIMAL = 16, BASE_SIGNED_DECIMAL = 32 };

// Reads digits up to the first other character; 0 when there are none.
uint64_t StringToNumber(std::u16string_view text, NUMBER_BASE base);
// With a leading zero below 10.
std::u16string FormatTwoDigits(uint32_t number);
// Changes only 'a' to 'z'.
void StringToUpper(char16_t* text, size_t length);
// 0 for Sunday to 6 for Saturday.
uint8_t GetDayOfWeek(const EFI_TIME& date);
