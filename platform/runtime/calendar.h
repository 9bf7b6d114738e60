// The Gregorian calendar.
#pragma once

#include <cstdint>

constexpr bool IsLeapYear(uint32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Months count from 1.
constexpr uint8_t DaysInMonth(uint32_t year, uint32_t month) {
    if (month == 2) return IsLeapYear(year) ? 29 : 28;
    return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}
