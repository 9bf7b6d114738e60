// Measuring, breaking and drawing text.
//
// A drawn text may hold colour escapes, ESC "[0;31;40m" (or a written-out "\x1b" for the ESC), whose middle number,
// 30 to 45, chooses the colour of what follows. The measuring functions take text without them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/graphics/geometry.h"
#include "platform/graphics/paint.h"

class SkCanvas;

enum TEXT_ALIGN : int32_t { TEXT_ALIGN_LEFT = 0, TEXT_ALIGN_CENTER = 1, TEXT_ALIGN_RIGHT = 2 };
enum TEXT_VALIGN : int32_t { TEXT_VALIGN_TOP = 0, TEXT_VALIGN_CENTER = 1, TEXT_VALIGN_BOTTOM = 2 };

struct TextLayout {
    SkRect rect{};
    float lineFactor = 1.0f;
    float lineExtra = 0.0f;
    bool multiLine = true;
    bool breakAtWords = true;
    int32_t horizontalAlign = TEXT_ALIGN_LEFT;
    int32_t verticalAlign = TEXT_VALIGN_TOP;
    float centerX = 0.0f;  // of centred lines, as far as the rectangle lets them
    std::optional<size_t> caret{};
};

// In whole pixels.
int32_t MeasureText(std::u16string_view text, const SkPaint& paint);
// The length up to and including the character that reaches the width.
size_t FitChars(std::u16string_view text, const SkPaint& paint, float width);
// The text as it fits the width on one line: cut at a line break or where it reaches the width, ending in "…".
std::u16string CutToWidth(std::u16string_view text, const SkPaint& paint, float width);
// The length of the first line, broken between words where it can be, with its trailing blanks or line feed.
size_t BreakLine(std::u16string_view text, const SkPaint& paint, float width);
// The height of all the lines that the text breaks into; 0 for a rectangle without width.
float LayoutHeight(const TextLayout& layout, std::u16string_view text, const SkPaint& paint);

void DrawLayout(const TextLayout& layout, SkCanvas& canvas, std::u16string_view text, const SkPaint& paint);
void DrawCaret(SkCanvas& canvas, float x, float baseline, SkColor color);
