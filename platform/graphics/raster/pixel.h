// Arithmetic on premultiplied pixels. The four channels are spread over the 16-bit lanes of one 64-bit value, so
// that one multiplication serves them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr uint32_t kOpaque = 255;
constexpr uint32_t kOpaqueBlack = 0xFF000000;
constexpr uint64_t kLaneMask = 0x00FF00FF00FF00FF;

constexpr uint32_t AlphaOf(uint32_t pixel) { return pixel >> 24; }
constexpr uint32_t PackPixel(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }
constexpr uint64_t SpreadLanes(uint32_t pixel) { return (pixel | uint64_t{pixel & 0xFF00FF00} << 24) & kLaneMask; }
constexpr uint32_t GatherLanes(uint64_t lanes) { return static_cast<uint32_t>(lanes | lanes >> 24); }

// a * b / 255, rounded.
constexpr uint32_t MultiplyAlpha(uint32_t a, uint32_t b) {
    const uint32_t product = a * b + 128;
    return (product + (product >> 8)) >> 8;
}

// MultiplyAlpha on every channel.
constexpr uint32_t ScalePixel(uint32_t pixel, uint32_t alpha) {
    const uint64_t product = SpreadLanes(pixel) * alpha + 0x0080008000800080;
    return GatherLanes((product + (product >> 8 & kLaneMask)) >> 8 & kLaneMask);
}

constexpr uint32_t Premultiply(uint32_t color) { return ScalePixel(color | kOpaqueBlack, AlphaOf(color)); }

constexpr uint32_t BlendOver(uint32_t source, uint32_t backdrop) {
    return source + ScalePixel(backdrop, kOpaque - AlphaOf(source));
}

// From `from` at weight 0 to `to` at weight 256.
constexpr uint64_t MixLanes(uint64_t from, uint64_t to, uint32_t weight) {
    return (from * (256 - weight) + to * weight) >> 8 & kLaneMask;
}

// Stores a block of pixels at a time.
inline void FillPixels(uint32_t* pixels, size_t count, uint32_t value) {
    const uint64_t pair = uint64_t{value} << 32 | value;
    const uint64_t block[] = {pair, pair, pair, pair};
    constexpr size_t kBlockPixels = 8;
    for (; count >= kBlockPixels; count -= kBlockPixels, pixels += kBlockPixels)
        std::memcpy(pixels, block, sizeof(block));
    while (count-- > 0) *pixels++ = value;
}
