#include "engine/textui/drawing.h"

#include <algorithm>

#include "engine/core/hii_strings.h"
#include "engine/textui/glyphs.h"
#include "engine/textui/screen_buffer.h"
#include "engine/textui/text_conversion.h"
#include "platform/runtime/fallible.h"
#include "platform/uefi/protocols/hii_font.h"
#include "platform/uefi/protocols/text_output.h"

namespace {

constexpr std::u16string_view kEscapeStart = u"\x1B[";
constexpr size_t kMaxEscapeBody = 8;
constexpr std::u16string_view kEllipsis = u"...";

// An escape or one character, and the cells that it takes.
struct Piece {
    size_t length;
    size_t cells;
};

Piece FirstPiece(std::u16string_view text, const std::optional<ATTRIBUTE_SEQUENCE>& escape) {
    if (escape) return {escape->length, 0};
    if (text[0] == NARROW_CHAR || text[0] == WIDE_CHAR) return {1, 0};
    return {1, IsWideGlyph(text[0]) ? 2u : 1u};
}

Piece FirstPiece(std::u16string_view text) { return FirstPiece(text, ParseAttributeSequence(text)); }

// Escapes count colours red, green, blue from the lowest bit; the console counts blue, green, red.
uint8_t ColorIndex(uint8_t code, uint8_t firstCode) {
    constexpr uint8_t kByCode[] = {EFI_BLACK, EFI_RED,     EFI_GREEN, EFI_BROWN,
                                   EFI_BLUE,  EFI_MAGENTA, EFI_CYAN,  EFI_LIGHTGRAY};
    const auto index = static_cast<size_t>(code - firstCode);
    return index < std::size(kByCode) ? kByCode[index] : EFI_BLACK;
}

uint8_t ApplyEscape(const ATTRIBUTE_SEQUENCE& escape, uint8_t base) {
    constexpr uint8_t kFirstForegroundCode = 30;
    constexpr uint8_t kFirstBackgroundCode = 40;
    int attribute = base;
    if (escape.background) attribute = (attribute & 0x0F) | ColorIndex(*escape.background, kFirstBackgroundCode) << 4;
    if (escape.foreground) attribute = (attribute & 0xF0) | ColorIndex(*escape.foreground, kFirstForegroundCode);
    if (escape.intensity) attribute = (attribute & ~EFI_BRIGHT) | (*escape.intensity != 0 ? EFI_BRIGHT : 0);
    return static_cast<uint8_t>(attribute);
}

void KeepLastEscape(std::u16string_view line, std::u16string_view& kept) {
    for (; !line.empty(); line.remove_prefix(1)) {
        if (const auto escape = ParseAttributeSequence(line)) kept = line.substr(0, escape->length);
    }
}

// Takes one line off a paragraph, and with it the space at which it was broken.
std::u16string_view TakeLine(std::u16string_view& paragraph, size_t width) {
    size_t length = CountFittingChars(paragraph, width);
    size_t dropped = 0;
    if (length < paragraph.size()) {
        const size_t space = paragraph.substr(0, length).rfind(u' ');
        dropped = space != std::u16string_view::npos && space > 0 ? 1 : 0;
        length = dropped != 0 ? space : std::max<size_t>(length, 1);
    }
    const std::u16string_view line = paragraph.substr(0, length);
    paragraph.remove_prefix(length + dropped);
    return line;
}

}  // namespace

std::optional<ATTRIBUTE_SEQUENCE> ParseAttributeSequence(std::u16string_view text) {
    // Every character drawn is asked, and almost none starts an escape.
    if (text.empty() || text[0] != kEscapeStart[0] || !text.starts_with(kEscapeStart)) return std::nullopt;
    std::u16string_view body = text.substr(kEscapeStart.size(), kMaxEscapeBody + 1);
    const size_t end = body.find(u'm');
    if (end == std::u16string_view::npos) return std::nullopt;
    body = body.substr(0, end);

    const auto number = [](std::u16string_view field) -> std::optional<uint8_t> {
        if (field.empty()) return std::nullopt;
        return static_cast<uint8_t>(std::min<uint64_t>(StringToNumber(field, BASE_DECIMAL), UINT8_MAX));
    };
    ATTRIBUTE_SEQUENCE escape;
    escape.length = kEscapeStart.size() + end + 1;
    size_t index = 0;
    for (size_t separator; (separator = body.find(u';')) != std::u16string_view::npos; ++index) {
        if (index == 0) escape.intensity = number(body.substr(0, separator));
        if (index == 1) escape.foreground = number(body.substr(0, separator));
        body.remove_prefix(separator + 1);
    }
    escape.background = number(body);
    return escape;
}

bool IsWideGlyph(char16_t character) {
    constexpr char16_t kFirstBeyondAscii = 0x80;
    return character >= kFirstBeyondAscii && IsWideCharacter(character);
}

std::u16string MarkGlyphWidths(std::u16string_view text) {
    std::u16string marked;
    // Each glyph may change the width, and the text ends narrow.
    if (!TryReserve(marked, 2 * text.size() + 1)) return {};
    bool wide = false;
    for (const char16_t character : text) {
        const bool isWide = IsWideGlyph(character);
        if (isWide != wide) marked += isWide ? WIDE_CHAR : NARROW_CHAR;
        wide = isWide;
        marked += character;
    }
    if (wide) marked += NARROW_CHAR;
    return marked;
}

size_t DisplayWidth(std::u16string_view text) {
    size_t width = 0;
    while (!text.empty()) {
        const Piece piece = FirstPiece(text);
        width += piece.cells;
        text.remove_prefix(piece.length);
    }
    return width;
}

size_t CountFittingChars(std::u16string_view text, size_t cells) {
    size_t count = 0;
    while (count < text.size()) {
        const Piece piece = FirstPiece(text.substr(count));
        if (piece.cells > cells) break;
        cells -= piece.cells;
        count += piece.length;
    }
    return count;
}

std::u16string_view CutToWidth(std::u16string_view text, size_t cells) {
    return text.substr(0, CountFittingChars(text, cells));
}

std::u16string Ellipsize(std::u16string_view text, size_t cells) {
    const bool fits = DisplayWidth(text) <= cells;
    const std::u16string_view kept = fits ? text : CutToWidth(text, RoomLeft(cells, kEllipsis.size()));
    const std::u16string_view ellipsis = fits ? u"" : kEllipsis.substr(0, cells);
    std::u16string result;
    if (!TryReserve(result, kept.size() + ellipsis.size())) return {};
    return result.append(kept).append(ellipsis);
}

std::vector<std::u16string> WrapText(std::u16string_view text, size_t width) {
    std::vector<std::u16string> lines;
    std::u16string_view escape;
    while (!text.empty()) {
        std::u16string_view paragraph = text.substr(0, text.find_first_of(u"\r\n"));
        text.remove_prefix(paragraph.size());
        text.remove_prefix(text.starts_with(u"\r\n") ? 2 : std::min<size_t>(text.size(), 1));
        do {
            const std::u16string_view line = TakeLine(paragraph, width);
            const std::u16string_view carried = line.starts_with(kEscapeStart) ? u"" : escape;
            std::u16string wrapped;
            // Another driver's text may have more lines than the memory left holds. It ends there: the screen shows
            // only its first rows anyway.
            if (!TryReserve(wrapped, carried.size() + line.size())) return lines;
            wrapped.append(carried).append(line);
            if (!TryAppend(lines, std::move(wrapped))) return lines;
            KeepLastEscape(line, escape);
        } while (!paragraph.empty());
    }
    return lines;
}

void DrawString(size_t column, size_t row, std::u16string_view text, uint8_t attribute) {
    const size_t end = ScreenRows() * ScreenColumns();
    if (row >= ScreenRows() || column >= end) return;
    SCREEN_BUFFER& screen = ActiveScreen();
    uint8_t current = attribute;
    for (size_t cell = row * ScreenColumns() + column; cell < end && !text.empty();) {
        const std::optional<ATTRIBUTE_SEQUENCE> escape = ParseAttributeSequence(text);
        const Piece piece = FirstPiece(text, escape);
        if (escape) current = ApplyEscape(*escape, attribute);
        if (piece.cells > 0) screen.characters[cell] = text[0];
        if (current != kKeepAttribute)
            std::fill_n(&screen.attributes[cell], std::min(piece.cells, end - cell), current);
        cell += piece.cells;
        text.remove_prefix(piece.length);
    }
}

void DrawStringAligned(size_t start, size_t end, size_t row, Justification justification, std::u16string_view text,
                       uint8_t attribute) {
    const size_t span = RoomLeft(end, start);
    const size_t spare = RoomLeft(span, DisplayWidth(text));
    if (justification == JUSTIFY_CENTER) {
        DrawString(start + spare / 2, row, CutToWidth(text, span), attribute);
    } else {
        DrawString(justification == JUSTIFY_RIGHT ? start + spare : start, row, text, attribute);
    }
}

void DrawChar(char16_t character, size_t cell) {
    DrawString(cell % ScreenColumns(), cell / ScreenColumns(), {&character, 1}, kHighlightAttribute);
}

void DrawTextLines(size_t column, size_t row, size_t width, size_t maxLines, std::u16string_view text,
                   uint8_t attribute) {
    const std::vector<std::u16string> lines = WrapText(text, width);
    for (size_t i = 0; i < std::min(lines.size(), maxLines); ++i) DrawString(column, row + i, lines[i], attribute);
}

void FillRectangle(size_t column, size_t row, size_t width, size_t height, uint8_t attribute) {
    width = std::min(width, RoomLeft(ScreenColumns() - 1, column));
    height = std::min(height, RoomLeft(ScreenRows() - 1, row));
    if (width == 0) return;
    SCREEN_BUFFER& screen = ActiveScreen();
    for (size_t y = row; y < row + height; ++y) {
        const size_t cell = y * ScreenColumns() + column;
        if (column > 0 && IsWideGlyph(ShadowScreen().characters[cell - 1])) screen.characters[cell - 1] = u' ';
        std::fill_n(&screen.characters[cell], width, u' ');
        std::fill_n(&screen.attributes[cell], width, attribute);
    }
}

// One character in each of `count` cells, as many single-character strings would put it, so that a row needs no
// memory. The character is measured once: frames and blank rows are most of what a box draws.
void DrawRepeated(size_t column, size_t row, size_t count, char16_t character, uint8_t attribute) {
    const size_t end = ScreenRows() * ScreenColumns();
    if (row >= ScreenRows() || column >= end) return;
    SCREEN_BUFFER& screen = ActiveScreen();
    const Piece piece = FirstPiece({&character, 1});
    const size_t first = row * ScreenColumns() + column;
    const size_t last = first + std::min(count, end - first);
    for (size_t cell = first; cell < last; ++cell) {
        if (piece.cells > 0) screen.characters[cell] = character;
        if (attribute != kKeepAttribute)
            std::fill_n(&screen.attributes[cell], std::min(piece.cells, end - cell), attribute);
    }
}

void DrawBlanks(size_t column, size_t row, size_t count, uint8_t attribute) {
    DrawRepeated(column, row, count, u' ', attribute);
}

void DrawRule(size_t column, size_t row, size_t width, char16_t leftEnd, char16_t rightEnd, uint8_t attribute) {
    if (width == 0) return;
    DrawRepeated(column, row, 1, leftEnd, attribute);
    if (width > 1) {
        DrawRepeated(column + 1, row, width - 2, kGlyphHorizontal, attribute);
        DrawRepeated(column + width - 1, row, 1, rightEnd, attribute);
    }
}

void DrawFrame(size_t column, size_t row, size_t width, size_t height) {
    if (width == 0 || height == 0) return;
    DrawRule(column, row, width, kGlyphTopLeft, kGlyphTopRight, kKeepAttribute);
    for (size_t y = row + 1; y < row + height - 1; ++y) {
        DrawString(column, y, {&kGlyphVertical, 1}, kKeepAttribute);
        DrawString(column + width - 1, y, {&kGlyphVertical, 1}, kKeepAttribute);
    }
    DrawRule(column, row + height - 1, width, kGlyphBottomLeft, kGlyphBottomRight, kKeepAttribute);
}

void DrawWindow(size_t column, size_t row, size_t width, size_t height, uint8_t attribute, bool framed, bool shadowed) {
    if (shadowed) FillRectangle(column + 2, row + 1, width, height, EFI_BLACK | EFI_BACKGROUND_BLACK);
    FillRectangle(column, row, width, height, attribute);
    if (framed) DrawFrame(column, row, width, height);
}
