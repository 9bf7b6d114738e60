// Formatted text and the debug log.
//
//   %d %i  signed decimal       %s %S %a  text of either width    %g %G  GUID, small or capital digits
//   %u     unsigned decimal     %c        one character           %r     name of a status
//   %x %X  hexadecimal          %p        address                 %%     a percent sign
//
// A number takes a least width ("%5d", "%*d"), padded with blanks or, after "0", with zeros. "l" is accepted and
// needs no effect: every argument carries its own type and width. For the same reason a format from outside is
// harmless: a directive that is unknown or has no fitting argument prints nothing.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/uefi/types.h"

// One argument of a format. It refers to texts and GUIDs without owning them.
struct FormatArgument {
    enum class Kind : uint8_t { Signed, Unsigned, Ascii, Utf16, Guid };

    template <typename T>
    requires std::is_integral_v<T> FormatArgument(T value)
        : kind(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned),
          number(static_cast<uint64_t>(value)),
          size(sizeof(T)) {}
    template <typename T>
    requires std::is_enum_v<T> FormatArgument(T value)
        : FormatArgument(static_cast<std::underlying_type_t<T>>(value)) {}
    FormatArgument(const void* pointer) : FormatArgument(reinterpret_cast<uintptr_t>(pointer)) {}
    FormatArgument(std::string_view text) : kind(Kind::Ascii), data(text.data()), size(text.size()) {}
    FormatArgument(std::u16string_view text) : kind(Kind::Utf16), data(text.data()), size(text.size()) {}
    FormatArgument(const std::string& text) : FormatArgument(std::string_view(text)) {}
    FormatArgument(const std::u16string& text) : FormatArgument(std::u16string_view(text)) {}
    FormatArgument(const char* text) : FormatArgument(std::string_view(text ? text : "<null>")) {}
    FormatArgument(const char16_t* text) : FormatArgument(std::u16string_view(text ? text : u"<null>")) {}
    FormatArgument(const EFI_GUID& guid) : kind(Kind::Guid), data(&guid) {}
    FormatArgument(const EFI_GUID* guid) : kind(Kind::Guid), data(guid) {}

    Kind kind;
    uint64_t number = 0;
    const void* data = nullptr;
    size_t size = 0;  // Bytes of a number, characters of a text.
};

std::u16string FormatTextV(std::u16string_view format, std::span<const FormatArgument> arguments);
std::string FormatAsciiV(std::string_view format, std::span<const FormatArgument> arguments);

template <typename... Arguments>
std::u16string Format(std::u16string_view format, const Arguments&... arguments) {
    return FormatTextV(format, std::array<FormatArgument, sizeof...(Arguments)>{FormatArgument(arguments)...});
}

template <typename... Arguments>
std::string FormatAscii(std::string_view format, const Arguments&... arguments) {
    return FormatAsciiV(format, std::array<FormatArgument, sizeof...(Arguments)>{FormatArgument(arguments)...});
}

// Null for a status without a name.
const char* StatusToName(EFI_STATUS status);

// Sends a text through the platform's status-code channel; without one it is dropped.
void DebugWrite(const char* text);

// Debug lines carry outside texts (a server's header, another driver's name) of any length: each text is cut to
// kLongestDebugText characters, so that a line costs little memory and cannot halt the machine for it.
constexpr size_t kLongestDebugText = 256;
void DebugPrintV(std::string_view format, std::span<const FormatArgument> arguments);

template <typename... Arguments>
void DebugPrint(std::string_view format, const Arguments&... arguments) {
    DebugPrintV(format, std::array<FormatArgument, sizeof...(Arguments)>{FormatArgument(arguments)...});
}
