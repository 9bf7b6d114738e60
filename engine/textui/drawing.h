// Text, boxes and blank areas in the active screen buffer. Widths are in cells: a wide glyph takes two.
// Any text may hold colour escapes, ESC [ intensity ; foreground ; background m. Nothing here marks rows or flushes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uefi/uefi.h"

enum Justification : uint8_t { JUSTIFY_CENTER = 0, JUSTIFY_LEFT = 1, JUSTIFY_RIGHT = 2 };

// Drawing with it changes the characters and keeps the cells' colours.
constexpr uint8_t kKeepAttribute = 0;
// Bright white on black.
constexpr uint8_t kHighlightAttribute = 0x0F;

// The parts that an escape gives.
struct ATTRIBUTE_SEQUENCE {
    size_t length = 0;  // in characters, with the 'm'
    std::optional<uint8_t> intensity;
    std::optional<uint8_t> foreground;
    std::optional<uint8_t> background;
};
// The escape at the start of the text, if there is a well-formed one.
std::optional<ATTRIBUTE_SEQUENCE> ParseAttributeSequence(std::u16string_view text);

bool IsWideGlyph(char16_t character);
// The text with the marks from which the console learns how far each glyph moves its cursor; it ends narrow. Empty
// when memory is short, as are the texts of Ellipsize and WrapText: what cannot be built is not drawn.
std::u16string MarkGlyphWidths(std::u16string_view text);
size_t DisplayWidth(std::u16string_view text);
// How many leading characters fit into `cells`. An escape is never split.
size_t CountFittingChars(std::u16string_view text, size_t cells);
// The leading characters that fit into `cells`.
std::u16string_view CutToWidth(std::u16string_view text, size_t cells);
// The text itself when it fits, else its start and "..." within `cells`.
std::u16string Ellipsize(std::u16string_view text, size_t cells);
// Breaks at line ends, then at spaces, then anywhere. A colour escape carries over to the lines that follow it. The
// lines end early where memory runs short.
std::vector<std::u16string> WrapText(std::u16string_view text, size_t width);

// Runs on into the next row and stops at the last cell of the screen.
void DrawString(size_t column, size_t row, std::u16string_view text, uint8_t attribute);
// Draws within the columns [start, end).
void DrawStringAligned(size_t start, size_t end, size_t row, Justification justification, std::u16string_view text,
                       uint8_t attribute);
// In the highlight attribute.
void DrawChar(char16_t character, size_t cell);
void DrawTextLines(size_t column, size_t row, size_t width, size_t maxLines, std::u16string_view text,
                   uint8_t attribute);
// Never covers the screen's last row or last column.
void FillRectangle(size_t column, size_t row, size_t width, size_t height, uint8_t attribute);
// Spaces; unlike FillRectangle it reaches every cell.
void DrawBlanks(size_t column, size_t row, size_t count, uint8_t attribute);
// A horizontal line of `width` cells, its two end characters included.
void DrawRule(size_t column, size_t row, size_t width, char16_t leftEnd, char16_t rightEnd, uint8_t attribute);
// A single-line box of this outer size, in the colours that the cells have.
void DrawFrame(size_t column, size_t row, size_t width, size_t height);
void DrawWindow(size_t column, size_t row, size_t width, size_t height, uint8_t attribute, bool framed, bool shadowed);

// a - b, or 0 when b is the larger: room on the screen is never negative.
constexpr size_t RoomLeft(size_t a, size_t b) { return a > b ? a - b : 0; }
