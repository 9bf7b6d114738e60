// A picture in memory: rows of 32-bit pixels 0xAARRGGBB without padding, colours premultiplied by alpha.
// An opaque pixel therefore has the byte order that the Graphics Output Protocol takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/graphics/geometry.h"

class SkBitmap {
public:
    enum Config { kARGB_8888_Config = 6 };
    static constexpr int32_t kMaxSide = 16384;

    // Drops the pixels and sets the size. A side that is negative or above kMaxSide gives an empty bitmap.
    void setConfig(Config config, int32_t width, int32_t height);
    // Allocates transparent pixels, or a copy of the getSize() bytes at `initial`. False when the bitmap is empty or
    // memory is short.
    bool allocPixels(const void* initial = nullptr);
    // The same with pixels left as the heap gave them, for a decoder that writes each one: clearing a full-screen
    // picture first costs about as much as decoding it.
    bool allocPixelsUncleared();
    // Uses getSize() bytes that the caller owns and keeps alive.
    void setPixels(void* pixels);
    void freePixels();
    // Copies getSize() bytes. False, with nothing copied, when `size` is less or there are no pixels.
    bool copyPixelsFrom(const void* source, size_t size);
    // Sets every pixel; the colour is not premultiplied.
    void eraseARGB(uint8_t a, uint8_t r, uint8_t g, uint8_t b);
    // A promise that every pixel is opaque: the bitmap is then copied instead of blended.
    void setIsOpaque(bool opaque) { opaque_ = opaque; }
    // The pixels that canvases may have changed since forgetDrawnArea: every drawing of a canvas records its area
    // here. What is written to the pixels directly is not counted.
    SkIRect drawnArea() const { return drawnArea_; }
    void forgetDrawnArea() { drawnArea_ = {}; }
    void noteDrawn(const SkIRect& area) const { drawnArea_ = drawnArea_.joinedWith(area); }

    bool isOpaque() const { return opaque_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    SkIRect bounds() const { return SkIRect::MakeWH(width_, height_); }
    size_t rowBytes() const { return static_cast<size_t>(width_) * sizeof(uint32_t); }
    size_t getSize() const { return rowBytes() * static_cast<size_t>(height_); }
    // Null while the bitmap has no pixels.
    uint32_t* getPixels() const { return pixels_; }
    uint32_t* getAddr32(int32_t x, int32_t y) const { return pixels_ + static_cast<ptrdiff_t>(y) * width_ + x; }

private:
    std::unique_ptr<uint32_t[]> owned_;
    uint32_t* pixels_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool opaque_ = false;
    mutable SkIRect drawnArea_;
};
