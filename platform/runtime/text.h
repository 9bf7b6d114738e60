// Conversions and comparisons between ASCII and UCS-2 texts. Case is that of the ASCII letters.
#pragma once

#include <string>
#include <string_view>

std::u16string Widen(std::string_view text);
// Characters beyond Latin-1 become '?'.
std::string Narrow(std::u16string_view text);

template <typename Char>
constexpr Char AsciiUpper(Char character) {
    return character >= 'a' && character <= 'z' ? static_cast<Char>(character - 'a' + 'A') : character;
}

template <typename Char>
constexpr Char AsciiLower(Char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<Char>(character - 'A' + 'a') : character;
}

constexpr bool IsDigit(char32_t character) { return character >= '0' && character <= '9'; }

// 0 to 15, or -1 for any other character.
constexpr int HexDigitValue(char32_t character) {
    if (IsDigit(character)) return static_cast<int>(character - '0');
    const char32_t upper = AsciiUpper(character);
    return upper >= 'A' && upper <= 'F' ? static_cast<int>(upper - 'A' + 10) : -1;
}

bool EqualsIgnoreCase(std::string_view first, std::string_view second);
bool EqualsIgnoreCase(std::u16string_view first, std::u16string_view second);

// The text in a field of `capacity` characters that need not hold a terminator.
template <typename Char>
constexpr std::basic_string_view<Char> BoundedText(const Char* field, size_t capacity) {
    const std::basic_string_view<Char> whole(field, capacity);
    return whole.substr(0, whole.find(Char{0}));
}
