#include "gui/toolkit/text_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/support.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/glyph_cache.h"

namespace {

constexpr int64_t kFixedOne = 1 << 16;
constexpr float kCaretHeight = 16;

constexpr uint32_t kFirstColorCode = 30;
constexpr size_t kMaxEscapeParameters = 8;
constexpr std::array<SkColor, 16> kEscapeColors = {
    0xFF000000, 0xFFFF0037, 0xFF178918, 0xFFFFF100, 0xFF5BEBE5, 0xFFF421CC, 0xFF08E0E0, 0xFF9E9E9E,
    0xFF101010, 0xFF1010FF, 0xFF10FF10, 0xFF10FFFF, 0xFFFF1010, 0xFFFF10F0, 0xFFFFFF10, 0xFFFFFFFF,
};

bool IsBlank(char32_t character) { return character <= u' '; }

// Adds up the advances of successive characters, with the kerning that makes up for hinting.
class Pen {
public:
    explicit Pen(const SkPaint& paint) : glyphs_(SkGlyphCache::For(paint)) {}

    // Gives the position after the character, in 16.16 fixed point.
    int64_t Advance(char32_t character) {
        const SkGlyph& glyph = glyphs_.getUnicharMetrics(character == u'\t' || character == u'\r' ? u' ' : character);
        const int64_t kerning = ((glyph.lsbDelta - previousDelta_ + 32) >> 6) * kFixedOne;
        previousDelta_ = glyph.rsbDelta;
        origin_ = position_ + kerning;
        return position_ = origin_ + glyph.advance;
    }

    // Where the last character stands, in pixels.
    float Origin() const { return static_cast<float>(origin_ / kFixedOne); }

private:
    SkGlyphCache& glyphs_;
    int64_t origin_ = 0;
    int64_t position_ = 0;
    int32_t previousDelta_ = 0;
};

int64_t ToFixed(float pixels) { return static_cast<int64_t>(static_cast<double>(pixels) * kFixedOne); }

std::optional<SkColor> ColorOfEscape(std::u16string_view parameters) {
    parameters = parameters.substr(0, kMaxEscapeParameters);
    const size_t first = parameters.find(u';');
    const size_t second = first == parameters.npos ? first : parameters.find(u';', first + 1);
    if (second == parameters.npos) return std::nullopt;

    uint32_t code = 0;
    for (size_t i = first + 1; i < second && parameters[i] >= u'0' && parameters[i] <= u'9'; ++i) {
        code = code * 10 + (parameters[i] - u'0');
    }
    const uint32_t index = code - kFirstColorCode;
    return kEscapeColors[index < kEscapeColors.size() ? index : 0];
}

// Follows the escapes of a text in step with the characters that are shown.
class ColorTracker {
public:
    ColorTracker(std::u16string_view escapedText, SkColor color) : rest_(escapedText), color_(color) {}

    // Positions count shown characters, and must not go back.
    SkColor ColorAt(size_t position) {
        while (true) {
            while (TakeEscape()) {
            }
            if (position_ >= position || rest_.empty()) return color_;
            rest_.remove_prefix(1);
            ++position_;
        }
    }

private:
    bool TakeEscape() {
        static constexpr std::u16string_view kOpenings[] = {u"\x1b[", u"\\x1b["};
        for (const std::u16string_view opening : kOpenings) {
            if (!rest_.starts_with(opening)) continue;
            rest_.remove_prefix(opening.size());
            const std::u16string_view parameters = rest_.substr(0, rest_.find(u'm'));
            color_ = ColorOfEscape(parameters).value_or(color_);
            rest_.remove_prefix(std::min(parameters.size() + 1, rest_.size()));
            return true;
        }
        return false;
    }

    std::u16string_view rest_;
    size_t position_ = 0;
    SkColor color_;
};

float LineHeight(const TextLayout& layout, const SkPaint& paint) {
    return paint.getTextSize() * layout.lineFactor + layout.lineExtra;
}

std::vector<std::u16string_view> SplitLines(const TextLayout& layout, std::u16string_view text, const SkPaint& paint) {
    std::vector<std::u16string_view> lines;
    while (!text.empty() && (layout.multiLine || lines.empty())) {
        const size_t length = (layout.breakAtWords ? BreakLine : FitChars)(text, paint, layout.rect.width());
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

float FirstLineTop(const TextLayout& layout, size_t lineCount, float lineHeight) {
    const float freeHeight = layout.rect.height() - static_cast<float>(lineCount) * lineHeight;
    if (layout.verticalAlign == TEXT_VALIGN_TOP) return layout.rect.top;
    if (layout.verticalAlign == TEXT_VALIGN_BOTTOM) return layout.rect.top + freeHeight;
    // A text with more lines than room shows its beginning rather than its middle.
    const float highest = std::min(0.0f, layout.rect.height() - lineHeight);
    return layout.rect.top + std::floor(std::max(freeHeight, highest) / 2);
}

float LineLeft(const TextLayout& layout, std::u16string_view line, bool isLast, const SkPaint& paint) {
    if (layout.horizontalAlign != TEXT_ALIGN_CENTER && layout.horizontalAlign != TEXT_ALIGN_RIGHT) {
        return layout.rect.left;
    }
    while (!isLast && !line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    const int32_t width = MeasureText(line, paint);
    float left = layout.rect.right - static_cast<float>(width);
    if (layout.horizontalAlign == TEXT_ALIGN_CENTER) {
        left = std::min(left, layout.centerX - static_cast<float>(width / 2));
    }
    return std::max(left, layout.rect.left);
}

// `start` is the line's position in the whole text.
void DrawLine(SkCanvas& canvas, std::u16string_view line, size_t start, SkPoint origin, SkPaint paint,
              ColorTracker& colors) {
    Pen pen(paint);
    for (std::u16string_view rest = line; !rest.empty();) {
        const size_t index = line.size() - rest.size();
        const char32_t character = TakeUnichar(rest);
        pen.Advance(character);
        if (IsBlank(character)) continue;
        paint.setColor(colors.ColorAt(start + index));
        canvas.drawText(line.substr(index, line.size() - rest.size() - index), origin.x + pen.Origin(), origin.y,
                        paint);
    }
}

}  // namespace

int32_t MeasureText(std::u16string_view text, const SkPaint& paint) {
    Pen pen(paint);
    int64_t width = 0;
    while (!text.empty()) width = pen.Advance(TakeUnichar(text));
    return static_cast<int32_t>(width / kFixedOne);
}

size_t FitChars(std::u16string_view text, const SkPaint& paint, float width) {
    const int64_t limit = ToFixed(width);
    Pen pen(paint);
    std::u16string_view rest = text;
    while (!rest.empty() && pen.Advance(TakeUnichar(rest)) < limit) {
    }
    return text.size() - rest.size();
}

std::u16string CutToWidth(std::u16string_view text, const SkPaint& paint, float width) {
    constexpr std::u16string_view kEllipsis = u"\u2026";
    const size_t lineEnd = text.find_first_of(u"\r\n");
    if (lineEnd == text.npos && MeasureText(text, paint) <= width) return std::u16string(text);
    text = text.substr(0, lineEnd);
    const float room = width - static_cast<float>(MeasureText(kEllipsis, paint));
    size_t length = room > 0 ? FitChars(text, paint, room) : 0;
    // FitChars counts in the character that reaches the width.
    while (length > 0 && static_cast<float>(MeasureText(text.substr(0, length), paint)) > room) --length;
    constexpr char16_t kSurrogateMask = 0xFC00, kHighSurrogate = 0xD800;
    if (length > 0 && (text[length - 1] & kSurrogateMask) == kHighSurrogate) --length;
    return std::u16string(text.substr(0, length)).append(kEllipsis);
}

size_t BreakLine(std::u16string_view text, const SkPaint& paint, float width) {
    if (const size_t lineFeed = text.find(u'\n'); lineFeed != text.npos) text = text.substr(0, lineFeed + 1);

    const int64_t limit = ToFixed(width);
    Pen pen(paint);
    size_t wordStart = 0;
    bool afterBlank = false;
    for (std::u16string_view rest = text; !rest.empty();) {
        const size_t index = text.size() - rest.size();
        const char32_t character = TakeUnichar(rest);
        if (afterBlank && !IsBlank(character)) wordStart = index;
        afterBlank = IsBlank(character);
        if (pen.Advance(character) <= limit) continue;

        if (afterBlank) {
            while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
            return text.size() - rest.size();
        }
        if (wordStart != 0) return wordStart;
        return index != 0 ? index : text.size() - rest.size();
    }
    return text.size();
}

float LayoutHeight(const TextLayout& layout, std::u16string_view text, const SkPaint& paint) {
    if (layout.rect.width() <= 0) return 0;
    TextLayout wrapped = layout;
    wrapped.multiLine = true;
    wrapped.breakAtWords = layout.breakAtWords || !layout.multiLine;
    return static_cast<float>(SplitLines(wrapped, text, paint).size()) * LineHeight(layout, paint);
}

void DrawLayout(const TextLayout& layout, SkCanvas& canvas, std::u16string_view text, const SkPaint& paint) {
    if (layout.rect.width() <= 0) return;
    const std::u16string shown = StripEscapeSequences(text);
    std::vector<std::u16string_view> lines = SplitLines(layout, shown, paint);
    const SkPaint::FontMetrics font = paint.getFontMetrics();
    const float lineHeight = LineHeight(layout, paint);
    float top = FirstLineTop(layout, lines.size(), lineHeight);
    // The caret may stand on the empty line after a final line feed.
    if (layout.multiLine && shown.ends_with(u'\n')) lines.emplace_back();

    ColorTracker colors(text, paint.getColor());
    size_t start = 0;
    for (const std::u16string_view& line : lines) {
        const bool isLast = &line == &lines.back();
        const size_t end = start + line.size();
        const SkPoint pen{LineLeft(layout, line, isLast, paint), top - font.ascent};
        if (pen.y + font.descent + font.leading > 0) DrawLine(canvas, line, start, pen, paint, colors);
        if (layout.caret && *layout.caret >= start && (*layout.caret < end || (isLast && *layout.caret == end))) {
            const int32_t before = MeasureText(line.substr(0, *layout.caret - start), paint);
            DrawCaret(canvas, pen.x + static_cast<float>(before), pen.y, paint.getColor());
        }
        start = end;
        top += lineHeight;
        if (top >= layout.rect.bottom) break;
    }
}

void DrawCaret(SkCanvas& canvas, float x, float baseline, SkColor color) {
    SkPaint paint;
    paint.setColor(color);
    canvas.drawLine(x, baseline, x, baseline - kCaretHeight, paint);
}
