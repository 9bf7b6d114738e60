// The values that controls show and edit: their types, their texts, and the records that give their limits or options.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum VALUE_TYPE : uint32_t {
    VALUE_TYPE_NONE = 0,
    VALUE_TYPE_UINT8 = 101,
    VALUE_TYPE_UINT16 = 102,
    VALUE_TYPE_UINT32 = 103,
    VALUE_TYPE_UINT64 = 104,
    VALUE_TYPE_TEXT = 105,
    VALUE_TYPE_LIST = 106,  // formats as a text; list controls read it as the chosen index
    VALUE_TYPE_BOOLEAN = 107,
    VALUE_TYPE_DATE = 108,  // dates and times are laid out as EFI_TIME
    VALUE_TYPE_TIME = 109,
    VALUE_TYPE_INT8 = 110,
    VALUE_TYPE_INT16 = 111,
    VALUE_TYPE_INT32 = 112,
    VALUE_TYPE_INT64 = 113,
    VALUE_TYPE_PASSWORD = 114,
    VALUE_TYPE_FIXED_TEXT = 115,  // never parsed
    VALUE_TYPE_SHORT_TIME = 116,
};

enum DISPLAY_FLAGS : uint8_t { DISPLAY_SIGNED = 0, DISPLAY_UNSIGNED = 16, DISPLAY_HEX = 32 };

enum RECORD_KIND : uint32_t {
    RECORD_NONE = 0,
    RECORD_STRING = 201,
    RECORD_LIST = 202,
    RECORD_INT8 = 204,
    RECORD_INT16 = 205,
    RECORD_INT32 = 206,
    RECORD_INT64 = 207,
    RECORD_UINT8 = 208,
    RECORD_UINT16 = 209,
    RECORD_UINT32 = 210,
    RECORD_UINT64 = 211,
};

// What a control must know beyond the value. The kind says which fields count.
struct VALUE_RECORD {
    uint32_t kind = RECORD_NONE;
    // RECORD_STRING
    uint16_t minimumLength = 0;
    uint16_t maximumLength = 0;
    // Numbers; those of the signed kinds are sign-extended.
    uint64_t minimum = 0;
    uint64_t maximum = 0;
    uint64_t step = 0;
    uint8_t displayFlags = DISPLAY_SIGNED;
    // RECORD_LIST
    std::vector<std::u16string> options{};
    std::optional<std::u16string> title{};
    // A list box shows the options from this one on greyed, and they cannot be chosen.
    std::optional<size_t> firstUnoffered{};
};

// A value as it is stored; empty means none. Readers take missing bytes as zero, so a short value is safe.
using ValueBytes = std::vector<uint8_t>;

template <typename T>
ValueBytes MakeValue(const T& value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    return ValueBytes(bytes, bytes + sizeof(T));
}

template <typename T>
T ValueAs(std::span<const uint8_t> value) {
    T result{};
    if (!value.empty()) std::memcpy(&result, value.data(), value.size() < sizeof(T) ? value.size() : sizeof(T));
    return result;
}

// With a terminator.
ValueBytes MakeTextValue(std::u16string_view text);
// Up to the terminator or the end of the bytes.
std::u16string ValueAsText(std::span<const uint8_t> value);

bool IsNumberType(uint32_t type);
bool IsSignedType(uint32_t type);

// The number, extended to 64 bits; nothing for a type that is not a number.
std::optional<int64_t> ReadValue(std::span<const uint8_t> value, uint32_t type);
// False, with an empty text, for a type that has no text.
bool FormatValue(std::span<const uint8_t> value, std::u16string& text, uint32_t type, uint8_t displayFlags);
// Numbers come out as 8 bytes. False, with no value, for invalid or overflowing digits and types that are not parsed.
bool ParseValue(std::u16string_view text, ValueBytes& value, uint32_t type, uint8_t displayFlags);
std::u16string FormatDecimal(int64_t number);
std::optional<uint64_t> ParseHex(std::u16string_view text);
// Characters that the number needs, with its sign; 0 needs none.
uint16_t DigitCount(std::span<const uint8_t> value, uint8_t displayFlags, uint32_t type);
