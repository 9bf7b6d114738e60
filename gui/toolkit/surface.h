// An offscreen ARGB bitmap with a canvas on it, and the blur for backgrounds.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"

class CSurface {
public:
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;
    ~CSurface();

    SkBitmap bitmap;
    SkCanvas canvas;

private:
    friend std::unique_ptr<CSurface> CreateSurface(int32_t width, int32_t height);
    CSurface() = default;
    uint64_t countedBytes_ = 0;
};

// Transparent. Null for an empty size, or when there is no memory for it.
std::unique_ptr<CSurface> CreateSurface(int32_t width, int32_t height);

// The pixel bytes of all living surfaces.
uint64_t SurfacePixelBytes();

// Blurs the bitmap in place with a radius of 10 and makes it opaque.
void BoxBlur(SkBitmap& bitmap);
