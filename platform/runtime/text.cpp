#include "platform/runtime/text.h"

#include <algorithm>

std::u16string Widen(std::string_view text) {
    std::u16string wide(text.size(), 0);
    std::ranges::transform(text, wide.begin(), [](char c) { return static_cast<unsigned char>(c); });
    return wide;
}

std::string Narrow(std::u16string_view text) {
    std::string narrow(text.size(), 0);
    std::ranges::transform(text, narrow.begin(), [](char16_t c) { return c <= 0xFF ? static_cast<char>(c) : '?'; });
    return narrow;
}

bool EqualsIgnoreCase(std::string_view first, std::string_view second) {
    return std::ranges::equal(first, second, {}, AsciiUpper<char>, AsciiUpper<char>);
}

bool EqualsIgnoreCase(std::u16string_view first, std::u16string_view second) {
    return std::ranges::equal(first, second, {}, AsciiUpper<char16_t>, AsciiUpper<char16_t>);
}
