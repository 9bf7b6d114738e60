// The 128-bit names of protocols, variables and firmware files, and their literal form.
#pragma once

#include <cstddef>
#include <cstdint>

struct EFI_GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];

    friend constexpr bool operator==(const EFI_GUID&, const EFI_GUID&) = default;
};
static_assert(sizeof(EFI_GUID) == 16);

// Has no definition: a literal that reaches it does not compile.
void GuidLiteralIsMalformed();

// "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"_guid
consteval EFI_GUID operator""_guid(const char* text, size_t length) {
    if (length != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
        GuidLiteralIsMalformed();
    }
    const auto hex = [&text](int digits) {
        if (*text == '-') ++text;
        uint32_t value = 0;
        for (; digits > 0; --digits, ++text) {
            const char lower = static_cast<char>(*text | 0x20);
            const bool decimal = *text >= '0' && *text <= '9';
            if (!decimal && (lower < 'a' || lower > 'f')) GuidLiteralIsMalformed();
            value = value * 16 + (decimal ? *text - '0' : lower - 'a' + 10);
        }
        return value;
    };
    EFI_GUID guid{hex(8), static_cast<uint16_t>(hex(4)), static_cast<uint16_t>(hex(4)), {}};
    for (uint8_t& byte : guid.Data4) byte = static_cast<uint8_t>(hex(2));
    return guid;
}
