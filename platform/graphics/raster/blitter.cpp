#include "platform/graphics/raster/blitter.h"

#include "platform/graphics/raster/pixel.h"

namespace {

// Pictures are mostly opaque or empty, and neither needs arithmetic.
inline void BlendInto(uint32_t& target, uint32_t pixel) {
    if (pixel >= kOpaqueBlack) {
        target = pixel;
    } else if (AlphaOf(pixel) != 0) {
        target = BlendOver(pixel, target);
    }
}

}  // namespace

void Blitter::fillRect(const SkIRect& rect, uint32_t color) const {
    const SkIRect area = rect.clippedTo(clip_);
    for (int32_t y = area.top; y < area.bottom; ++y) fillRun(area.left, y, area.width(), color);
}

void Blitter::fillMask(const CoverageMask& mask, int32_t dx, int32_t dy, uint32_t color) const {
    const SkIRect& bounds = mask.bounds();
    const SkIRect area =
        SkIRect::MakeXYWH(bounds.left + dx, bounds.top + dy, bounds.width(), bounds.height()).clippedTo(clip_);
    device_->noteDrawn(area);
    const int32_t width = area.width();
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const uint8_t* coverage = mask.at(area.left - dx, y - dy);
        const uint8_t* visible = clipMask_ != nullptr ? clipMask_->at(area.left, y) : nullptr;
        uint32_t* target = device_->getAddr32(area.left, y);
        for (int32_t i = 0; i < width; ++i) {
            if (coverage[i] == 0) continue;
            const uint32_t alpha = visible != nullptr ? MultiplyAlpha(coverage[i], visible[i]) : coverage[i];
            BlendInto(target[i], ScalePixel(color, alpha));
        }
    }
}

void Blitter::fillRun(int32_t x, int32_t y, int32_t count, uint32_t color) const {
    device_->noteDrawn(SkIRect::MakeXYWH(x, y, count, 1));
    uint32_t* target = device_->getAddr32(x, y);
    if (clipMask_ != nullptr) {
        const uint8_t* visible = clipMask_->at(x, y);
        for (int32_t i = 0; i < count; ++i) BlendInto(target[i], ScalePixel(color, visible[i]));
    } else if (AlphaOf(color) == kOpaque) {
        FillPixels(target, static_cast<size_t>(count), color);
    } else if (AlphaOf(color) != 0) {
        for (int32_t i = 0; i < count; ++i) target[i] = BlendOver(color, target[i]);
    }
}

void Blitter::blendRun(int32_t x, int32_t y, int32_t count, const uint32_t* pixels, uint32_t alpha) const {
    device_->noteDrawn(SkIRect::MakeXYWH(x, y, count, 1));
    uint32_t* target = device_->getAddr32(x, y);
    if (clipMask_ != nullptr) {
        const uint8_t* visible = clipMask_->at(x, y);
        for (int32_t i = 0; i < count; ++i)
            BlendInto(target[i], ScalePixel(pixels[i], MultiplyAlpha(alpha, visible[i])));
    } else if (alpha == kOpaque) {
        for (int32_t i = 0; i < count; ++i) BlendInto(target[i], pixels[i]);
    } else {
        for (int32_t i = 0; i < count; ++i) {
            if (AlphaOf(pixels[i]) != 0) target[i] = BlendOver(ScalePixel(pixels[i], alpha), target[i]);
        }
    }
}

void Blitter::copyOpaqueRun(int32_t x, int32_t y, int32_t count, const uint32_t* pixels) const {
    if (clipMask_ != nullptr) return blendRun(x, y, count, pixels, kOpaque);
    device_->noteDrawn(SkIRect::MakeXYWH(x, y, count, 1));
    std::memmove(device_->getAddr32(x, y), pixels, static_cast<size_t>(count) * sizeof(uint32_t));
}
