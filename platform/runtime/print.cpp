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

// Appends the number in that base, padded to the width.
void ValueToString(std::u16string& out, uint64_t magnitude, unsigned base, Padding padding, bool capitals = false,
                   bool negative = false) {
    const char* const digits = capitals ? "0123456789ABCDEF" : "0123456789abcdef";
    std::u16string reversed;
    do {
        reversed += digits[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);

    const size_t length = reversed.size() + negative;
    const size_t missing = padding.width > length ? padding.width - length : 0;
    if (padding.zeros) reversed.append(missing, u'0');
    if (negative) reversed += u'-';
    if (!padding.zeros) reversed.append(missing, u' ');
    out.append(reversed.rbegin(), reversed.rend());
}

char16_t WideChar(char16_t character) { return character; }
char16_t WideChar(char character) { return static_cast<unsigned char>(character); }

// Without a wide copy of the text: a bounded line has its room already.
template <typename Char>
void AppendWide(std::u16string& out, std::basic_string_view<Char> text) {
    const size_t at = out.size();
    out.resize(at + text.size());
    std::ranges::transform(text, out.begin() + at, [](Char character) { return WideChar(character); });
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

void AppendGuid(std::u16string& out, const EFI_GUID& guid, bool capitals) {
    const auto hex = [&](uint32_t value, size_t digits) { ValueToString(out, value, 16, {digits, true}, capitals); };
    hex(guid.Data1, 8);
    for (const uint16_t group : {guid.Data2, guid.Data3}) {
        out += u'-';
        hex(group, 4);
    }
    for (size_t i = 0; i < std::size(guid.Data4); ++i) {
        if (i == 0 || i == 2) out += u'-';
        hex(guid.Data4[i], 2);
    }
}

void AppendStatus(std::u16string& out, EFI_STATUS status) {
    const char* name = StatusToName(status);
    out += name ? Widen(name) : Format(u"Status Code(%X)", status);
}

void AppendInteger(std::u16string& out, char16_t directive, const FormatArgument& argument, Padding padding) {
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
    case 'c': return out.push_back(static_cast<char16_t>(argument.size == 1 ? pattern & 0xFF : pattern));
    }
}

void AppendArgument(std::u16string& out, char16_t directive, const FormatArgument& argument, Padding padding,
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
        if (wantsText) out += std::u16string_view(static_cast<const char16_t*>(argument.data), length);
        break;
    case Kind::Guid:
        if (AsciiLower(directive) == 'g' && argument.data) {
            AppendGuid(out, *static_cast<const EFI_GUID*>(argument.data), directive == 'G');
        }
        break;
    }
}

// Each text argument is cut to longestText characters. The format may be of either width, so that a debug line
// needs no wide copy of its format.
template <typename Char>
std::u16string FormatWithin(std::basic_string_view<Char> format, std::span<const FormatArgument> arguments,
                            size_t longestText) {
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
    std::u16string out;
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
            out += u'%';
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
    return FormatWithin(format, arguments, SIZE_MAX);
}

std::string FormatAsciiV(std::string_view format, std::span<const FormatArgument> arguments) {
    return Narrow(FormatWithin(format, arguments, SIZE_MAX));
}

void DebugPrintV(std::string_view format, std::span<const FormatArgument> arguments) {
    const std::u16string line = FormatWithin(format, arguments, kLongestDebugText);
    std::string narrow;
    if (line.empty() || !TryReserve(narrow, line.size())) return;
    narrow.resize(line.size());
    std::ranges::transform(line, narrow.begin(), [](char16_t c) { return c <= 0xFF ? static_cast<char>(c) : '?'; });
    DebugWrite(narrow.c_str());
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
