#include "platform/graphics/bitmap.h"

#include <cstring>
#include <new>

#include "platform/graphics/raster/pixel.h"

void SkBitmap::setConfig(Config, int32_t width, int32_t height) {
    freePixels();
    const bool valid = width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide;
    width_ = valid ? width : 0;
    height_ = valid ? height : 0;
}

bool SkBitmap::allocPixels(const void* initial) {
    if (!allocPixelsUncleared()) return false;
    if (initial != nullptr) {
        std::memcpy(pixels_, initial, getSize());
    } else {
        FillPixels(pixels_, getSize() / sizeof(uint32_t), 0);
    }
    return true;
}

bool SkBitmap::allocPixelsUncleared() {
    freePixels();
    const size_t count = getSize() / sizeof(uint32_t);
    if (count == 0) return false;
    owned_.reset(new (std::nothrow) uint32_t[count]);
    if (!owned_) return false;
    pixels_ = owned_.get();
    return true;
}

void SkBitmap::setPixels(void* pixels) {
    owned_.reset();
    pixels_ = static_cast<uint32_t*>(pixels);
}

void SkBitmap::freePixels() { setPixels(nullptr); }

bool SkBitmap::copyPixelsFrom(const void* source, size_t size) {
    if (pixels_ == nullptr || source == nullptr || size < getSize()) return false;
    std::memcpy(pixels_, source, getSize());
    return true;
}

void SkBitmap::eraseARGB(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    if (pixels_ != nullptr) FillPixels(pixels_, getSize() / sizeof(uint32_t), Premultiply(PackPixel(a, r, g, b)));
}
