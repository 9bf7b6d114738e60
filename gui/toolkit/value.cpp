#include "gui/toolkit/value.h"

#include <algorithm>

#include "platform/runtime/text.h"
#include "platform/uefi/uefi.h"

namespace {

constexpr uint64_t kInt64Magnitude = uint64_t{1} << 63;

// With leading zeros up to `width`.
std::u16string Digits(uint64_t number, uint32_t base, size_t width = 1) {
    std::u16string text;
    for (; number != 0 || text.size() < width; number /= base) text += u"0123456789ABCDEF"[number % base];
    std::ranges::reverse(text);
    return text;
}

std::u16string FormatNumber(int64_t number, uint8_t displayFlags) {
    switch (displayFlags) {
    case DISPLAY_SIGNED: return FormatDecimal(number);
    case DISPLAY_UNSIGNED: return Digits(static_cast<uint64_t>(number), 10);
    case DISPLAY_HEX: return Digits(static_cast<uint64_t>(number), 16);
    default: return {};
    }
}

std::u16string FormatDateOrTime(const EFI_TIME& time, uint32_t type) {
    const auto two = [](uint8_t field) { return Digits(field, 10, 2); };
    if (type == VALUE_TYPE_DATE) return two(time.Month) + u'/' + two(time.Day) + u'/' + Digits(time.Year, 10, 4);
    const std::u16string shortTime = two(time.Hour) + u':' + two(time.Minute);
    return type == VALUE_TYPE_SHORT_TIME ? shortTime : shortTime + u':' + two(time.Second);
}

// Leading blanks, a sign, then digits up to the first other character. Nothing for a number out of range.
std::optional<uint64_t> ParseDecimal(std::u16string_view text, bool isSigned) {
    text.remove_prefix(std::min(text.find_first_not_of(u" \t"), text.size()));
    const bool negative = text.starts_with(u'-');
    if (negative || text.starts_with(u'+')) text.remove_prefix(1);

    uint64_t magnitude = 0;
    for (const char16_t character : text) {
        if (!IsDigit(character)) break;
        const uint64_t digit = character - u'0';
        if (magnitude > (UINT64_MAX - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    const uint64_t largest = isSigned ? kInt64Magnitude - (negative ? 0 : 1) : (negative ? 0 : UINT64_MAX);
    if (magnitude > largest) return std::nullopt;
    return negative ? 0 - magnitude : magnitude;
}

}  // namespace

ValueBytes MakeTextValue(std::u16string_view text) {
    ValueBytes value((text.size() + 1) * sizeof(char16_t));
    if (!text.empty()) std::memcpy(value.data(), text.data(), text.size() * sizeof(char16_t));
    return value;
}

std::u16string ValueAsText(std::span<const uint8_t> value) {
    std::u16string text;
    text.reserve(value.size() / sizeof(char16_t));  // each line of a long list comes through here
    for (; value.size() >= sizeof(char16_t); value = value.subspan(sizeof(char16_t))) {
        const auto character = ValueAs<char16_t>(value);
        if (character == 0) break;
        text += character;
    }
    return text;
}

bool IsSignedType(uint32_t type) { return type >= VALUE_TYPE_INT8 && type <= VALUE_TYPE_INT64; }

bool IsNumberType(uint32_t type) {
    return IsSignedType(type) || (type >= VALUE_TYPE_UINT8 && type <= VALUE_TYPE_UINT64);
}

std::optional<int64_t> ReadValue(std::span<const uint8_t> value, uint32_t type) {
    switch (type) {
    case VALUE_TYPE_UINT8: return ValueAs<uint8_t>(value);
    case VALUE_TYPE_UINT16: return ValueAs<uint16_t>(value);
    case VALUE_TYPE_UINT32: return ValueAs<uint32_t>(value);
    case VALUE_TYPE_INT8: return ValueAs<int8_t>(value);
    case VALUE_TYPE_INT16: return ValueAs<int16_t>(value);
    case VALUE_TYPE_INT32: return ValueAs<int32_t>(value);
    case VALUE_TYPE_UINT64:
    case VALUE_TYPE_INT64: return ValueAs<int64_t>(value);
    default: return std::nullopt;
    }
}

std::u16string FormatDecimal(int64_t number) {
    const auto bits = static_cast<uint64_t>(number);
    return number < 0 ? u'-' + Digits(0 - bits, 10) : Digits(bits, 10);
}

bool FormatValue(std::span<const uint8_t> value, std::u16string& text, uint32_t type, uint8_t displayFlags) {
    if (const std::optional<int64_t> number = ReadValue(value, type)) {
        text = FormatNumber(*number, displayFlags);
        return true;
    }
    switch (type) {
    case VALUE_TYPE_TEXT:
    case VALUE_TYPE_LIST:
    case VALUE_TYPE_PASSWORD:
    case VALUE_TYPE_FIXED_TEXT: text = ValueAsText(value); return true;
    case VALUE_TYPE_BOOLEAN: text = ValueAs<uint8_t>(value) != 0 ? u"1" : u"0"; return true;
    case VALUE_TYPE_DATE:
    case VALUE_TYPE_TIME:
    case VALUE_TYPE_SHORT_TIME: text = FormatDateOrTime(ValueAs<EFI_TIME>(value), type); return true;
    default: text.clear(); return false;
    }
}

std::optional<uint64_t> ParseHex(std::u16string_view text) {
    uint64_t number = 0;
    for (const char16_t character : text) {
        const int digit = HexDigitValue(character);
        if (digit < 0 || number > UINT64_MAX / 16) return std::nullopt;
        number = number * 16 + digit;
    }
    return number;
}

bool ParseValue(std::u16string_view text, ValueBytes& value, uint32_t type, uint8_t displayFlags) {
    value.clear();
    if (type == VALUE_TYPE_TEXT || type == VALUE_TYPE_LIST || type == VALUE_TYPE_PASSWORD) {
        value = MakeTextValue(text);
    } else if (IsNumberType(type)) {
        const bool decimal = displayFlags == DISPLAY_SIGNED || displayFlags == DISPLAY_UNSIGNED;
        const auto number = decimal ? ParseDecimal(text, displayFlags == DISPLAY_SIGNED) : ParseHex(text);
        if (number) value = MakeValue(*number);
    }
    return !value.empty();
}

uint16_t DigitCount(std::span<const uint8_t> value, uint8_t displayFlags, uint32_t type) {
    const int64_t number = ReadValue(value, type).value_or(0);
    return number == 0 ? 0 : static_cast<uint16_t>(FormatNumber(number, displayFlags).size());
}
