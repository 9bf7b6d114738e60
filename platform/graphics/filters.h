// The two effects that a paint can carry. Both are plain values.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// Softens the edge of a shape or of text.
struct SkBlurMaskFilter {
    enum BlurStyle : int32_t {
        kNormal_BlurStyle = 0,  // blurred on both sides of the edge
        kOuter_BlurStyle = 2,   // blurred outside, nothing inside
    };

    // No filter for a radius that is not positive. Any other style counts as normal.
    static std::optional<SkBlurMaskFilter> Create(float radius, int32_t style);

    int32_t radius = 0;  // how far the blur reaches, in pixels
    BlurStyle style = kNormal_BlurStyle;
};

// Recolours pixels. The rows of the 4 x 5 matrix give red, green, blue and alpha; the columns weigh red, green, blue
// and alpha (0 to 255, not premultiplied) and add a constant.
class SkColorMatrixFilter {
public:
    explicit SkColorMatrixFilter(std::span<const float, 20> matrix);

    // Takes and gives a premultiplied pixel.
    uint32_t filterPixel(uint32_t pixel) const;

private:
    std::array<int32_t, 20> weights_;  // 16.16 fixed point
};
