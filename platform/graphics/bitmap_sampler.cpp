#include "platform/graphics/bitmap_sampler.h"

#include <algorithm>

#include "platform/graphics/pixel.h"

namespace {

uint32_t ToPixel(const uint8_t* bytes, SkScaledBitmapSampler::SrcConfig config) {
    if (config == SkScaledBitmapSampler::kBGRX) return PackPixel(kOpaque, bytes[2], bytes[1], bytes[0]);
    if (config == SkScaledBitmapSampler::kRGB) return PackPixel(kOpaque, bytes[0], bytes[1], bytes[2]);
    return Premultiply(PackPixel(bytes[3], bytes[0], bytes[1], bytes[2]));
}

}  // namespace

// Each sample comes from the middle of the square that it stands for.
SkScaledBitmapSampler::SkScaledBitmapSampler(int32_t width, int32_t height, int32_t sampleSize)
    : step_(std::max(1, std::min({sampleSize, width, height}))),
      scaledWidth_(width / step_),
      scaledHeight_(height / step_),
      firstColumn_(step_ / 2),
      firstRow_(step_ / 2) {}

bool SkScaledBitmapSampler::begin(SkBitmap& bitmap, SrcConfig config) {
    if (bitmap.getPixels() == nullptr || bitmap.width() != scaledWidth_ || bitmap.height() != scaledHeight_)
        return false;
    bitmap_ = &bitmap;
    config_ = config;
    row_ = 0;
    return true;
}

bool SkScaledBitmapSampler::next(const uint8_t* sourceRow) {
    if (bitmap_ == nullptr || row_ >= scaledHeight_) return false;
    const int32_t pixelSize = config_ == kRGB ? 3 : 4;
    uint32_t* pixels = bitmap_->getAddr32(0, row_++);
    uint32_t common = kOpaqueBlack;
    for (int32_t x = 0; x < scaledWidth_; ++x) {
        pixels[x] = ToPixel(sourceRow + (firstColumn_ + x * step_) * pixelSize, config_);
        common &= pixels[x];
    }
    return common != kOpaqueBlack;
}
