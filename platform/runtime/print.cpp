#include "platform/runtime/print.h"

#include <algorithm>
#include <cstdint>

#include "platform/runtime/fallible.h"
#include "platform/runtime/services.h"
#include "platform/runtime/text.h"
#include "platform/uefi/protocols/status_code.h"

namespace {

using Kind = FormatArgument::Kind;

// Keeps a hostile width from exhausting the pool.
constexpr size_t kMaxWidth = 256;

struct Padding {
    size_t width = 0;
    bool zeros = false;
};

// Appends the number in that base, padded to the width. The digits are gathered in place, so that a number takes
// no memory of its own.
template <typename Text>
void ValueToString(Text& out, uint64_t magnitude, unsigned base, Padding padding, bool capitals = false,
                   bool negative = false) {
    const char* const digits = capitals ? "0123456789ABCDEF" : "0123456789abcdef";
    constexpr size_t kMostDigits = 64;  // of a 64-bit number in base 2
    std::array<char, kMostDigits> reversed;
    size_t count = 0;
    do {
        reversed[count++] = digits[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);

    const size_t length = count + negative;
    const size_t missing = padding.width > length ? padding.width - length : 0;
    if (!padding.zeros) out.append(missing, ' ');
    if (negative) out += '-';
    if (padding.zeros) out.append(missing, '0');
    while (count > 0) out += reversed[--count];
}

char16_t WideChar(char16_t character) { return character; }
char16_t WideChar(char character) { return static_cast<unsigned char>(character); }

// A character of the line: a narrow line, like the debug log, takes characters beyond Latin-1 as '?'.
template <typename Out>
Out LineChar(char16_t character) {
    if constexpr (sizeof(Out) == 1) return character <= 0xFF ? static_cast<Out>(character) : '?';
    return character;
}

// Without a copy of the text: a bounded line has its room already.
template <typename Text, typename Char>
void AppendWide(Text& out, std::basic_string_view<Char> text) {
    const size_t at = out.size();
    out.resize(at + text.size());
    std::ranges::transform(text, out.begin() + at,
                           [](Char character) { return LineChar<typename Text::value_type>(WideChar(character)); });
}

// The number that the text starts with after blanks and tabs, with its sign; one too large for 32 bits is cut to the
// largest of its sign. `end` is where its digits end.
template <typename Char>
int32_t StrToInt(std::basic_string_view<Char> text, size_t& end) {
    constexpr Char kBlanks[] = {' ', '\t', '\0'};
    end = text.find_first_not_of(kBlanks);
    if (end == text.npos) end = text.size();
    const bool negative = end < text.size() && text[end] == '-';
    if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
    const int64_t limit = negative ? int64_t{INT32_MAX} + 1 : INT32_MAX;
    int64_t value = 0;
    for (; end < text.size() && IsDigit(text[end]); ++end) value = std::min(value * 10 + (text[end] - '0'), limit);
    return static_cast<int32_t>(negative ? -value : value);
}

// The most that a number, a GUID or a status takes unpadded.
constexpr size_t kLongestValue = 64;

// The widest that the format pads a number: the widest width that it gives, or kMaxWidth where an argument gives one.
template <typename Char>
size_t WidestPadding(std::basic_string_view<Char> format) {
    size_t widest = 0;
    for (size_t at = format.find('%'); at != format.npos; at = format.find('%', at + 1)) {
        std::basic_string_view<Char> directive = format.substr(at + 1);
        if (directive.starts_with('0')) directive.remove_prefix(1);
        if (directive.starts_with('*')) return kMaxWidth;
        size_t end = 0;
        if (!directive.empty() && IsDigit(directive.front()))
            widest = std::max<size_t>(widest, std::min<size_t>(StrToInt(directive, end), kMaxWidth));
    }
    return widest;
}

// The longest that the line may grow: the format itself, each text as it is cut, and each other value padded.
template <typename Char>
size_t LongestLine(std::basic_string_view<Char> format, std::span<const FormatArgument> arguments, size_t longestText) {
    const size_t padding = WidestPadding(format);
    size_t longest = format.size();
    for (const FormatArgument& argument : arguments) {
        const bool isText = argument.kind == Kind::Ascii || argument.kind == Kind::Utf16;
        longest += isText ? std::min(argument.size, longestText) : std::max(padding, kLongestValue);
    }
    return longest;
}

template <typename Text>
void AppendGuid(Text& out, const EFI_GUID& guid, bool capitals) {
    const auto hex = [&](uint32_t value, size_t digits) { ValueToString(out, value, 16, {digits, true}, capitals); };
    hex(guid.Data1, 8);
    for (const uint16_t group : {guid.Data2, guid.Data3}) {
        out += '-';
        hex(group, 4);
    }
    for (size_t i = 0; i < std::size(guid.Data4); ++i) {
        if (i == 0 || i == 2) out += '-';
        hex(guid.Data4[i], 2);
    }
}

template <typename Text>
void AppendStatus(Text& out, EFI_STATUS status) {
    if (const char* name = StatusToName(status)) return AppendWide(out, std::string_view(name));
    AppendWide(out, std::string_view("Status Code("));
    ValueToString(out, status, 16, {}, true);
    out += ')';
}

template <typename Text>
void AppendInteger(Text& out, char16_t directive, const FormatArgument& argument, Padding padding) {
    const bool negative = argument.kind == Kind::Signed && static_cast<int64_t>(argument.number) < 0;
    // A negative number narrower than 64 bits shows its 32-bit pattern.
    const uint64_t pattern =
        argument.size < sizeof(uint64_t) ? static_cast<uint32_t>(argument.number) : argument.number;
    switch (directive) {
    case 'd':
    case 'i': return ValueToString(out, negative ? -argument.number : argument.number, 10, padding, false, negative);
    case 'u': return ValueToString(out, pattern, 10, padding);
    case 'x': return ValueToString(out, pattern, 16, padding);
    case 'X':
    case 'p': return ValueToString(out, pattern, 16, padding, true);
    case 'r': return AppendStatus(out, argument.number);
    case 'c':
        return out.push_back(
            LineChar<typename Text::value_type>(static_cast<char16_t>(argument.size == 1 ? pattern & 0xFF : pattern)));
    }
}

template <typename Text>
void AppendArgument(Text& out, char16_t directive, const FormatArgument& argument, Padding padding,
                    size_t longestText) {
    const size_t length = std::min(argument.size, longestText);
    const bool wantsText = directive == 's' || directive == 'S' || directive == 'a';
    switch (argument.kind) {
    case Kind::Signed:
    case Kind::Unsigned: AppendInteger(out, directive, argument, padding); break;
    case Kind::Ascii:
        if (wantsText) AppendWide(out, std::string_view(static_cast<const char*>(argument.data), length));
        break;
    case Kind::Utf16:
        if (wantsText) AppendWide(out, std::u16string_view(static_cast<const char16_t*>(argument.data), length));
        break;
    case Kind::Guid:
        if (AsciiLower(directive) == 'g' && argument.data) {
            AppendGuid(out, *static_cast<const EFI_GUID*>(argument.data), directive == 'G');
        }
        break;
    }
}

// Each text argument is cut to longestText characters. The format and the line may each be of either width, so that
// a debug line is made narrow from a narrow format, with no wide copy of either.
template <typename Text, typename Char>
Text FormatWithin(std::basic_string_view<Char> format, std::span<const FormatArgument> arguments, size_t longestText) {
    constexpr std::u16string_view kDirectives = u"diuxXprcsSagG";
    const auto peek = [&] { return format.empty() ? u'\0' : WideChar(format.front()); };
    const auto take = [&] {
        const char16_t character = peek();
        if (!format.empty()) format.remove_prefix(1);
        return character;
    };
    const auto accept = [&](char16_t character) { return peek() == character && take(); };
    auto next = arguments.begin();

    // Most results are the format with a few short values in it; growing by single characters would copy it often.
    constexpr size_t kUsualArgumentLength = 16;
    Text out;
    if (longestText != SIZE_MAX) {
        // A bounded line takes all the room that it may need at once, or none: short of memory, it is dropped.
        if (!TryReserve(out, LongestLine(format, arguments, longestText))) return {};
    } else {
        out.reserve(format.size() + kUsualArgumentLength * arguments.size());
    }
    while (!format.empty()) {
        // Debug lines are formatted as frames pass, so the text between directives goes over in one piece.
        const size_t literal = std::min(format.find('%'), format.size());
        AppendWide(out, format.substr(0, literal));
        format.remove_prefix(literal);
        if (!accept('%')) continue;
        if (accept('%')) {
            out += '%';
            continue;
        }
        Padding padding{.zeros = accept('0')};
        if (accept('*') && next != arguments.end()) padding.width = std::min<size_t>(next++->number, kMaxWidth);
        if (IsDigit(peek())) {
            size_t end = 0;
            padding.width = std::min<size_t>(StrToInt(format, end), kMaxWidth);
            format.remove_prefix(end);
        }
        while (accept('l')) continue;
        const char16_t directive = take();
        if (kDirectives.find(directive) != kDirectives.npos && next != arguments.end()) {
            AppendArgument(out, directive, *next++, padding, longestText);
        }
    }
    return out;
}

}  // namespace

std::u16string FormatTextV(std::u16string_view format, std::span<const FormatArgument> arguments) {
    return FormatWithin<std::u16string>(format, arguments, SIZE_MAX);
}

std::string FormatAsciiV(std::string_view format, std::span<const FormatArgument> arguments) {
    return FormatWithin<std::string>(format, arguments, SIZE_MAX);
}

void DebugPrintV(std::string_view format, std::span<const FormatArgument> arguments) {
    const std::string line = FormatWithin<std::string>(format, arguments, kLongestDebugText);
    if (!line.empty()) DebugWrite(line.c_str());
}

void DebugWrite(const char* text) {
    auto* channel = LocateProtocol<EFI_STATUS_CODE_PROTOCOL>();
    if (!channel) return;
    constexpr uint16_t kHeaderSize = sizeof(EFI_STATUS_CODE_DATA);
    const EFI_STATUS_CODE_STRING_DATA report{
        .DataHeader = {kHeaderSize, sizeof(report) - kHeaderSize, EFI_STATUS_CODE_STRING_DATA::kGuid},
        .StringType = EFI_STATUS_CODE_STRING_DATA::kAscii,
        .Ascii = text,
    };
    channel->ReportStatusCode(EFI_DEBUG_CODE, 0, 0, nullptr, &report.DataHeader);
}
