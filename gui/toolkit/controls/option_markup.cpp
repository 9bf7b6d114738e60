#include "gui/toolkit/controls/option_markup.h"

namespace {

constexpr size_t kLengthAt = 4;
constexpr size_t kLengthDigits = 2;

// Anything but a digit or a capital from A to F counts as 0.
uint32_t HexField(std::u16string_view option, size_t position, size_t digits) {
    uint32_t value = 0;
    for (const char16_t digit : option.substr(position, digits)) {
        value *= 16;
        if (digit >= u'0' && digit <= u'9') value += digit - u'0';
        if (digit >= u'A' && digit <= u'F') value += digit - u'A' + 10;
    }
    return value;
}

std::u16string_view TextField(std::u16string_view option, size_t position) {
    return option.substr(position, HexField(option, kLengthAt, kLengthDigits));
}

}  // namespace

std::optional<ColoredOption> ParseColoredOption(std::u16string_view option) {
    constexpr size_t kTextColorAt = 7, kBackColorAt = 16, kTextAt = 25, kColorDigits = 8;
    if (option.size() < kTextAt || !option.starts_with(u"[:C")) return std::nullopt;
    return ColoredOption{TextField(option, kTextAt), HexField(option, kTextColorAt, kColorDigits),
                         HexField(option, kBackColorAt, kColorDigits)};
}

std::optional<StatusOption> FindStatusOption(std::span<const std::u16string> options) {
    constexpr size_t kModeAt = 2, kColorAt = 7, kTextAt = 13;
    constexpr uint32_t kRed = 0xFFFF0037, kWhite = 0xFFFFFFFF;
    if (options.size() != 3) return std::nullopt;
    const std::u16string_view option = options.back();
    if (option.size() < kTextAt || !option.starts_with(u"[:") || option[kTextAt - 1] != u']') return std::nullopt;
    return StatusOption{option[kModeAt] != u'N', TextField(option, kTextAt), option[kColorAt] == u'R' ? kRed : kWhite};
}
