#include "platform/graphics/glyph_cache.h"

#include <algorithm>
#include <vector>

#include "platform/graphics/prerendered_glyphs.h"
#include "platform/graphics/raster/freetype.h"
#include "platform/graphics/raster/outline.h"
#include "platform/graphics/typeface.h"

namespace {

constexpr float kMaxTextSize = 1024;

std::vector<std::unique_ptr<SkGlyphCache>> gGlyphCaches;
uint64_t gFreeTypeRenders = 0;

bool IsControl(char32_t character) { return character < u' '; }

// The key legends need the four arrows, which the fonts lack. Each takes a square of the text size.
bool IsArrow(char32_t character) { return character >= U'←' && character <= U'↓'; }

// Null for a character that leaves no mark and takes no room. `provider` is the face that draws the character.
FT_GlyphSlot LoadGlyph(const SkTypeface* provider, float textSize, char32_t character, FT_Int32 flags) {
    if (provider == nullptr || IsControl(character)) return nullptr;
    const FT_Face face = provider->face();
    if (face == nullptr) return nullptr;
    const FT_F26Dot6 size = RoundToPixel(std::min(textSize, kMaxTextSize) * kSubpixels);
    constexpr FT_UInt kPointsArePixels = 72;
    if (FT_Set_Char_Size(face, size, size, kPointsArePixels, kPointsArePixels) != 0) return nullptr;
    return FT_Load_Char(face, character, flags | FT_LOAD_NO_BITMAP) == 0 ? face->glyph : nullptr;
}

SkPath ArrowPath(char32_t character, float textSize) {
    // Pointing left, around its centre, in units of the text size.
    constexpr SkPoint kCorners[] = {{-0.1f, -0.24f}, {-0.1f, -0.05f}, {0.4f, -0.05f},
                                    {0.4f, 0.05f},   {-0.1f, 0.05f},  {-0.1f, 0.24f}};
    SkPath path;
    path.moveTo(-0.42f, 0);
    for (const SkPoint& corner : kCorners) path.lineTo(corner.x, corner.y);
    SkMatrix turn;
    turn.setRotate(90.0f * static_cast<float>(character - U'←'));
    // Centred on a pixel, the shaft stays sharp at small sizes.
    const auto centre = [](float offset) { return static_cast<float>(RoundToPixel(offset - 0.5f)) + 0.5f; };
    path.transform(SkMatrix{textSize, 0, centre(textSize / 2), 0, textSize, -centre(textSize / 3)} * turn);
    return path;
}

SkGlyph RenderArrow(char32_t character, float textSize) {
    const int32_t side = RoundToPixel(std::min(textSize, kMaxTextSize));
    return {.advance = side * 0x10000,
            .image = Outline::Filled(ArrowPath(character, textSize), {}).toMask({0, -side, side, side})};
}

// Advances are rounded to whole pixels, which keeps the pen on the pixel grid.
int32_t WholePixelAdvance(FT_Pos advance) {
    return static_cast<int32_t>((advance + kSubpixels / 2) / kSubpixels * 0x10000);
}

SkGlyph Unpack(const PrerenderedGlyph& drawn, std::span<const uint8_t> coverage) {
    SkGlyph glyph{WholePixelAdvance(drawn.advance), drawn.lsbDelta, drawn.rsbDelta,
                  CoverageMask(SkIRect::MakeXYWH(drawn.left, drawn.top, static_cast<int32_t>(drawn.width),
                                                 static_cast<int32_t>(drawn.height)))};
    const SkIRect& area = glyph.image.bounds();
    for (int32_t row = 0; row < area.height(); ++row) {
        std::copy_n(coverage.data() + drawn.offset + row * drawn.width, area.width(),
                    glyph.image.at(area.left, area.top + row));
    }
    return glyph;
}

float ToPixels(FT_Pos value) { return static_cast<float>(value) / kSubpixels; }

SkPath& PathOf(void* context) { return *static_cast<SkPath*>(context); }

}  // namespace

SkGlyphCache::SkGlyphCache(uint32_t typefaceId, float textSize)
    : typefaceId_(typefaceId), textSize_(textSize), typeface_(SkTypeface::Find(typefaceId)) {}

// Read when first wanted, since a cache that only takes glyphs from a table made at build time need not read its font.
// A font that could not be read is asked again the next time its metrics are wanted.
// A table made from the font holds the font's measures too, so text whose glyphs all come from it needs no font opened.
void SkGlyphCache::ReadMetrics() const {
    const PrerenderedFace* table = typeface_ ? typeface_->prerendered() : nullptr;
    if (table != nullptr && table->lineUnits.unitsPerEm != 0) {
        metricsPending_ = false;
        SetMetrics(table->lineUnits.unitsPerEm, table->lineUnits.ascender, table->lineUnits.descender,
                   table->lineUnits.height);
        return;
    }
    const uint64_t refused = SkTypeface::RefusedReads();
    const FT_Face face = typeface_ ? typeface_->face() : nullptr;
    metricsPending_ = face == nullptr && SkTypeface::RefusedReads() != refused;
    if (face == nullptr || face->units_per_EM == 0) return;
    SetMetrics(face->units_per_EM, face->ascender, face->descender, face->height);
}

void SkGlyphCache::SetMetrics(int32_t unitsPerEm, int32_t ascender, int32_t descender, int32_t height) const {
    const float scale = textSize_ / static_cast<float>(unitsPerEm);
    metrics_.ascent = static_cast<float>(-ascender) * scale;
    metrics_.descent = static_cast<float>(-descender) * scale;
    metrics_.leading = static_cast<float>(std::max(0, height - ascender + descender)) * scale;
}

const SkPaint::FontMetrics& SkGlyphCache::fontMetrics() const {
    if (metricsPending_) ReadMetrics();
    return metrics_;
}

SkGlyphCache& SkGlyphCache::For(const SkPaint& paint) { return For(paint.getTypefaceId(), paint.getTextSize()); }

SkGlyphCache& SkGlyphCache::For(uint32_t typefaceId, float textSize) {
    const auto matches = [&](const std::unique_ptr<SkGlyphCache>& cache) {
        return cache->typefaceId_ == typefaceId && cache->textSize_ == textSize;
    };
    // Text is measured and drawn a character at a time, so the cache used last is kept in front.
    auto found = std::ranges::find_if(gGlyphCaches, matches);
    if (found == gGlyphCaches.end()) found = gGlyphCaches.emplace(found, new SkGlyphCache(typefaceId, textSize));
    std::iter_swap(gGlyphCaches.begin(), found);
    return *gGlyphCaches.front();
}

void SkGlyphCache::Purge() { gGlyphCaches.clear(); }

const SkGlyph& SkGlyphCache::getUnicharMetrics(char32_t character) {
    std::unique_ptr<Entry>& bucket = buckets_[character % buckets_.size()];
    for (const Entry* entry = bucket.get(); entry != nullptr; entry = entry->next.get()) {
        if (entry->character == character) return entry->shared ? *entry->shared : entry->glyph;
    }
    // The face would draw the character itself, so no other face need be asked or read.
    if (const PrerenderedGlyph* drawn = prerendered(character)) {
        bucket.reset(
            new Entry{character, Unpack(*drawn, typeface_->prerendered()->coverage), nullptr, std::move(bucket)});
        return bucket->glyph;
    }
    // A font that could not be read just now may have the character the next time, so that glyph is not kept.
    const uint64_t refused = SkTypeface::RefusedReads();
    const SkTypeface* provider = ProviderOf(character);
    if (SkTypeface::RefusedReads() != refused) return uncached_ = render(provider, character);
    if (provider && provider->id() != typefaceId_) {
        // A glyph drawn by another face, or by this one under another id, is kept once, in that face's own cache,
        // wherever it is asked for.
        const SkGlyph& glyph = For(provider->id(), textSize_).getUnicharMetrics(character);
        bucket.reset(new Entry{character, {}, &glyph, std::move(bucket)});
        return glyph;
    }
    SkGlyph glyph = render(provider, character);
    if (SkTypeface::RefusedReads() != refused) return uncached_ = std::move(glyph);
    bucket.reset(new Entry{character, std::move(glyph), nullptr, std::move(bucket)});
    return bucket->glyph;
}

const SkTypeface* SkGlyphCache::ProviderOf(char32_t character) const {
    if (typeface_ == nullptr || IsControl(character) || IsArrow(character)) return nullptr;
    return &typeface_->providerOf(character);
}

const PrerenderedGlyph* SkGlyphCache::prerendered(char32_t character) const {
    if (typeface_ == nullptr || typeface_->prerendered() == nullptr || typeface_->id() != typefaceId_ ||
        IsControl(character) || IsArrow(character)) {
        return nullptr;
    }
    return FindPrerenderedGlyph(*typeface_->prerendered(), textSize_, character);
}

uint64_t SkGlyphCache::FreeTypeRenders() { return gFreeTypeRenders; }

SkGlyph SkGlyphCache::render(const SkTypeface* provider, char32_t character) const {
    if (IsArrow(character)) return RenderArrow(character, textSize_);
    // Light hinting fits heights to the pixel grid, which keeps small text sharp, and leaves widths alone.
    const FT_GlyphSlot slot = LoadGlyph(provider, textSize_, character, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT);
    if (slot == nullptr) return {};
    ++gFreeTypeRenders;
    const FT_Bitmap& bitmap = slot->bitmap;
    SkGlyph glyph{
        WholePixelAdvance(slot->advance.x), static_cast<int32_t>(slot->lsb_delta),
        static_cast<int32_t>(slot->rsb_delta),
        CoverageMask(SkIRect::MakeXYWH(slot->bitmap_left, -slot->bitmap_top, static_cast<int32_t>(bitmap.width),
                                       static_cast<int32_t>(bitmap.rows)))};
    const SkIRect& area = glyph.image.bounds();
    for (int32_t row = 0; row < area.height(); ++row) {
        std::copy_n(bitmap.buffer + row * bitmap.pitch, area.width(), glyph.image.at(area.left, area.top + row));
    }
    return glyph;
}

SkPath SkGlyphCache::getUnicharPath(char32_t character) const {
    if (IsArrow(character)) return ArrowPath(character, textSize_);
    SkPath path;
    const FT_GlyphSlot slot = LoadGlyph(ProviderOf(character), textSize_, character, FT_LOAD_NO_HINTING);
    if (slot == nullptr) return path;
    FT_Outline_Funcs tracer{};
    tracer.move_to = [](const FT_Vector* to, void* context) {
        PathOf(context).moveTo(ToPixels(to->x), ToPixels(-to->y));
        return 0;
    };
    tracer.line_to = [](const FT_Vector* to, void* context) {
        PathOf(context).lineTo(ToPixels(to->x), ToPixels(-to->y));
        return 0;
    };
    tracer.conic_to = [](const FT_Vector* control, const FT_Vector* to, void* context) {
        PathOf(context).quadTo(ToPixels(control->x), ToPixels(-control->y), ToPixels(to->x), ToPixels(-to->y));
        return 0;
    };
    // TrueType has no cubic curves; one ends the tracing.
    tracer.cubic_to = [](const FT_Vector*, const FT_Vector*, const FT_Vector*, void*) { return 1; };
    FT_Outline_Decompose(&slot->outline, &tracer, &path);
    return path;
}

char32_t TakeUnichar(std::u16string_view& text) {
    constexpr char32_t kHighSurrogate = 0xD800;
    constexpr char32_t kSurrogateBits = 0x3FF;
    const char32_t first = text.front();
    text.remove_prefix(1);
    if ((first & ~kSurrogateBits) != kHighSurrogate || text.empty()) return first;
    const char32_t second = text.front();
    text.remove_prefix(1);
    return 0x10000 + ((first & kSurrogateBits) << 10 | (second & kSurrogateBits));
}
