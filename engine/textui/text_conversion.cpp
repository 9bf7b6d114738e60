#include "engine/textui/text_conversion.h"

#include <algorithm>

#include "platform/runtime/print.h"
#include "platform/runtime/text.h"

uint64_t StringToNumber(std::u16string_view text, NUMBER_BASE base) {
    if (base != BASE_DECIMAL && base != BASE_HEXADECIMAL && base != BASE_SIGNED_DECIMAL) return 0;
    const bool negative = base == BASE_SIGNED_DECIMAL && text.starts_with(u'-');
    const int radix = base == BASE_HEXADECIMAL ? 16 : 10;
    uint64_t value = 0;
    for (const char16_t character : text.substr(negative ? 1 : 0)) {
        const int digit = HexDigitValue(character);
        if (digit < 0 || digit >= radix) break;
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
    }
    return negative ? 0 - value : value;
}

std::u16string FormatTwoDigits(uint32_t number) { return Format(u"%02u", number); }

void StringToUpper(char16_t* text, size_t length) { std::transform(text, text + length, text, AsciiUpper<char16_t>); }

uint8_t GetDayOfWeek(const EFI_TIME& date) {
    // Years are counted from March, which puts the leap day last. Weekdays repeat every 400 years: adding that many
    // keeps January of the year 0 positive.
    const bool beforeMarch = date.Month < 3;
    const uint32_t month = beforeMarch ? date.Month + 10u : date.Month - 2u;
    const uint32_t year = date.Year + 400u - (beforeMarch ? 1 : 0);
    const uint32_t century = year / 100;
    const uint32_t rest = year % 100;
    return static_cast<uint8_t>((date.Day + (13 * month - 1) / 5 + rest + rest / 4 + century / 4 + 5 * century) % 7);
}
