// How a canvas draws: colour, fill or stroke, effects and font. By default opaque black, filled, text of 12 pixels.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/graphics/filters.h"

class SkTypeface;

// 0xAARRGGBB, not premultiplied.
using SkColor = uint32_t;

class SkPaint {
public:
    enum Style { kFill_Style, kStroke_Style };

    // Distances from the baseline; the ascent is negative.
    struct FontMetrics {
        float ascent = 0;
        float descent = 0;
        float leading = 0;
    };

    // For a bitmap only the alpha counts.
    void setColor(SkColor color) { color_ = color; }
    // Without it upright rectangles and lines snap to whole pixels. Curves, slants and text are always smooth.
    void setAntiAlias(bool on) { antiAlias_ = on; }
    void setStyle(Style style) { style_ = style; }
    // 0 is a line of one pixel at any scale. A negative width is ignored.
    void setStrokeWidth(float width) { strokeWidth_ = width >= 0 ? width : strokeWidth_; }
    // In pixels. A size that is not positive is ignored.
    void setTextSize(float size) { textSize_ = size > 0 ? size : textSize_; }
    // Null, or a typeface that has since been destroyed, stands for the first loaded face, else the built-in one.
    void setTypeface(const SkTypeface* typeface);
    void setMaskFilter(std::optional<SkBlurMaskFilter> filter) { maskFilter_ = filter; }
    // Applies to bitmaps. The caller keeps the filter alive while the paint is used.
    void setColorFilter(const SkColorMatrixFilter* filter) { colorFilter_ = filter; }

    SkColor getColor() const { return color_; }
    uint8_t getAlpha() const { return static_cast<uint8_t>(color_ >> 24); }
    bool isAntiAlias() const { return antiAlias_; }
    Style getStyle() const { return style_; }
    float getStrokeWidth() const { return strokeWidth_; }
    float getTextSize() const { return textSize_; }
    uint32_t getTypefaceId() const { return typefaceId_; }
    const std::optional<SkBlurMaskFilter>& getMaskFilter() const { return maskFilter_; }
    const SkColorMatrixFilter* getColorFilter() const { return colorFilter_; }
    FontMetrics getFontMetrics() const;

private:
    SkColor color_ = 0xFF000000;
    Style style_ = kFill_Style;
    float strokeWidth_ = 0;
    float textSize_ = 12;
    uint32_t typefaceId_ = 0;
    bool antiAlias_ = false;
    std::optional<SkBlurMaskFilter> maskFilter_;
    const SkColorMatrixFilter* colorFilter_ = nullptr;
};
