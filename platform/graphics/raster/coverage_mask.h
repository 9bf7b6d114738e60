// How much of each pixel of an area a shape covers, from 0 to 255: glyph images, clips and blurs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/graphics/filters.h"
#include "platform/graphics/geometry.h"

class CoverageMask {
public:
    CoverageMask() = default;
    // All zero. Empty when memory is short.
    explicit CoverageMask(const SkIRect& bounds);

    const SkIRect& bounds() const { return bounds_; }
    uint8_t* at(int32_t x, int32_t y) const {
        return bytes_.get() + static_cast<ptrdiff_t>(y - bounds_.top) * bounds_.width() + (x - bounds_.left);
    }
    // A blurred copy, larger by the filter's radius on every side.
    CoverageMask blurred(const SkBlurMaskFilter& filter) const;

private:
    SkIRect bounds_;
    std::unique_ptr<uint8_t[]> bytes_;
};
