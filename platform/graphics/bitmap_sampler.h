// Fills a bitmap from a decoder's rows, taking every `sampleSize`th pixel of every `sampleSize`th row.
#pragma once

#include <cstdint>

#include "platform/graphics/bitmap.h"

class SkScaledBitmapSampler {
public:
    // The bytes of one source pixel. kBGRX is the 32-bit value 0x00RRGGBB.
    enum SrcConfig { kRGB, kRGBA, kBGRX };

    SkScaledBitmapSampler(int32_t width, int32_t height, int32_t sampleSize = 1);

    int32_t scaledWidth() const { return scaledWidth_; }
    int32_t scaledHeight() const { return scaledHeight_; }
    // The first source row to pass to next(), and the step to each further one.
    int32_t srcY0() const { return firstRow_; }
    int32_t srcDY() const { return step_; }

    // False unless the bitmap has pixels and the scaled size.
    bool begin(SkBitmap& bitmap, SrcConfig config);
    // Fills the next row of the bitmap. True when that row is not wholly opaque.
    bool next(const uint8_t* sourceRow);

private:
    int32_t step_;
    int32_t scaledWidth_;
    int32_t scaledHeight_;
    int32_t firstColumn_;
    int32_t firstRow_;
    SkBitmap* bitmap_ = nullptr;
    SrcConfig config_ = kRGB;
    int32_t row_ = 0;
};
