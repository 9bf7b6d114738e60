/*
 * Checks the settings of an edge blur and recolours premultiplied pixels through a matrix. The
 * matrix becomes fixed point once, on construction, so filtering a pixel takes integer arithmetic
 * only.
 */
#include "platform/graphics/filters.h"

#include <algorithm>

#include "platform/graphics/geometry.h"
#include "platform/graphics/raster/pixel.h"

std::optional<SkBlurMaskFilter> SkBlurMaskFilter::Create(float radius, int32_t style) {
    constexpr int32_t kMaxRadius = 128;
    // Negated so that NaN is refused too.
    if (!(radius > 0)) return std::nullopt;
    // A radius of 0.3 rounds to 0 and is raised to 1.
    return SkBlurMaskFilter{std::clamp(RoundToPixel(radius), 1, kMaxRadius),
                            style == kOuter_BlurStyle ? kOuter_BlurStyle : kNormal_BlurStyle};
}

SkColorMatrixFilter::SkColorMatrixFilter(std::span<const float, 20> matrix) {
    // In two steps, because a constant of 255 is beyond the range of RoundToPixel once it has 16 fraction bits.
    for (size_t i = 0; i < matrix.size(); ++i) weights_[i] = RoundToPixel(matrix[i] * 4096) * 16;
}

uint32_t SkColorMatrixFilter::filterPixel(uint32_t pixel) const {
    const uint32_t alpha = AlphaOf(pixel);
    int64_t in[] = {pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF, alpha};
    // Undoes the premultiplication, so 64 at alpha 128 becomes 127. Alpha 0 is left out because it
    // would divide by zero.
    if (alpha != 0 && alpha != kOpaque) {
        for (size_t i = 0; i < 3; ++i) in[i] = in[i] * kOpaque / alpha;
    }
    const auto channel = [&](size_t row) {
        const int32_t* w = &weights_[row * 5];
        // 0x8000 is half of 1.0, so the shift below rounds to nearest.
        const int64_t sum = w[0] * in[0] + w[1] * in[1] + w[2] * in[2] + w[3] * in[3] + w[4] + 0x8000;
        return static_cast<uint32_t>(std::clamp<int64_t>(sum >> 16, 0, 255));
    };
    return Premultiply(PackPixel(channel(3), channel(0), channel(1), channel(2)));
}
