// Blends runs of pixels into a bitmap through a clip. Every drawing operation of the canvas ends here.
#pragma once

#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster/coverage_mask.h"

// Colours and pixels are premultiplied.
class Blitter {
public:
    // `clip` lies within the bitmap and within `clipMask`, which may be null.
    Blitter(const SkBitmap* device, const SkIRect& clip, const CoverageMask* clipMask)
        : device_(device), clip_(clip), clipMask_(clipMask) {}

    const SkIRect& clip() const { return clip_; }

    void fillRect(const SkIRect& rect, uint32_t color) const;
    // Paints the mask, moved by (dx, dy), in one colour.
    void fillMask(const CoverageMask& mask, int32_t dx, int32_t dy, uint32_t color) const;

    // These runs must lie within clip().
    void fillRun(int32_t x, int32_t y, int32_t count, uint32_t color) const;
    void blendRun(int32_t x, int32_t y, int32_t count, const uint32_t* pixels, uint32_t alpha) const;
    void copyOpaqueRun(int32_t x, int32_t y, int32_t count, const uint32_t* pixels) const;

private:
    const SkBitmap* device_;
    SkIRect clip_;
    const CoverageMask* clipMask_;
};
