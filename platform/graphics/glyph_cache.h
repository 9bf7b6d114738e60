// The measured and rendered characters of one typeface at one size.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/graphics/paint.h"
#include "platform/graphics/path.h"
#include "platform/graphics/raster/coverage_mask.h"

struct PrerenderedGlyph;

struct SkGlyph {
    int32_t advance = 0;   // 16.16 fixed point; always whole pixels
    int32_t lsbDelta = 0;  // how far hinting moved the left and right side, in 1/64 pixel
    int32_t rsbDelta = 0;
    CoverageMask image;  // placed relative to the pen on the baseline
};

class SkGlyphCache {
public:
    // The cache for the paint's typeface and text size. It and its glyphs stay valid until Purge(), which also runs
    // when a typeface is made or destroyed.
    static SkGlyphCache& For(const SkPaint& paint);
    // Frees every cache.
    static void Purge();

    // Control characters are blank and have no width. The glyph stays valid until the next call, or longer unless a
    // font could not be read for it.
    const SkGlyph& getUnicharMetrics(char32_t character);
    // The unhinted outline, for text that is rotated or scaled.
    SkPath getUnicharPath(char32_t character) const;
    const SkPaint::FontMetrics& fontMetrics() const;
    // How many glyphs were rendered by FreeType so far, rather than taken from a table made at build time.
    static uint64_t FreeTypeRenders();

private:
    struct Entry {
        char32_t character;
        SkGlyph glyph;
        const SkGlyph* shared;  // when set, the glyph kept by the cache of the face that draws it
        std::unique_ptr<Entry> next;
    };

    static SkGlyphCache& For(uint32_t typefaceId, float textSize);
    SkGlyphCache(uint32_t typefaceId, float textSize);
    // The face that draws the character, which may read a deferred font; null for one that no face draws.
    const SkTypeface* ProviderOf(char32_t character) const;
    SkGlyph render(const SkTypeface* provider, char32_t character) const;
    // The glyph that this cache's own face rendered at build time, if there is one.
    const PrerenderedGlyph* prerendered(char32_t character) const;
    void ReadMetrics() const;
    void SetMetrics(int32_t unitsPerEm, int32_t ascender, int32_t descender, int32_t height) const;

    uint32_t typefaceId_;
    float textSize_;
    const SkTypeface* typeface_;
    mutable SkPaint::FontMetrics metrics_;
    mutable bool metricsPending_ = true;  // not read yet, or the font could not be read for them
    std::array<std::unique_ptr<Entry>, 256> buckets_;
    SkGlyph uncached_;  // the last glyph that is not kept, valid until the next lookup
};

// Takes the first character off a text that is not empty. A surrogate pair is one character.
char32_t TakeUnichar(std::u16string_view& text);
