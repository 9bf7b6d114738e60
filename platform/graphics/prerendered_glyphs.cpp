#include "platform/graphics/prerendered_glyphs.h"

#include <algorithm>

uint64_t FontFingerprint(std::span<const uint8_t> bytes) {
    // 64-bit FNV-1a.
    constexpr uint64_t kOffsetBasis = 0xCBF29CE484222325;
    constexpr uint64_t kPrime = 0x100000001B3;
    uint64_t hash = kOffsetBasis;
    for (const uint8_t byte : bytes) hash = (hash ^ byte) * kPrime;
    return hash;
}

const PrerenderedGlyph* FindPrerenderedGlyph(const PrerenderedFace& face, float textSize, char32_t character) {
    const auto size = std::ranges::find(face.sizes, textSize, &PrerenderedSize::textSize);
    if (size == face.sizes.end()) return nullptr;
    const auto glyph = std::ranges::lower_bound(size->glyphs, character, {}, &PrerenderedGlyph::character);
    if (glyph == size->glyphs.end() || glyph->character != character) return nullptr;
    const uint64_t end = glyph->offset + uint64_t{glyph->width} * glyph->height;
    return end <= face.coverage.size() ? &*glyph : nullptr;
}
