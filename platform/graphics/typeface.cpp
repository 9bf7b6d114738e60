#include "platform/graphics/typeface.h"

#include <utility>
#include <vector>

#include "platform/graphics/file_port.h"
#include "platform/graphics/glyph_cache.h"
#include "platform/graphics/prerendered_glyphs.h"
#include "platform/graphics/raster/freetype.h"
#include "platform/graphics/stream.h"

namespace {

std::vector<const SkTypeface*> gLoadedTypefaces;
const SkTypeface* gBuiltInTypeface = nullptr;
uint32_t gLastTypefaceId = 0;
uint64_t gRefusedReads = 0;
uint64_t gFacesOpened = 0;

bool HasGlyph(const SkTypeface* typeface, char32_t character) {
    if (typeface == nullptr) return false;
    // A table of the font's own glyphs answers without the font being read.
    const PrerenderedFace* table = typeface->prerendered();
    if (table != nullptr && HasPrerenderedCharacter(*table, character)) return true;
    return typeface->face() != nullptr && FT_Get_Char_Index(typeface->face(), character) != 0;
}

bool IsTableOf(const PrerenderedFace* table, std::span<const uint8_t> bytes) {
    return table != nullptr && FontFingerprint(bytes) == table->fingerprint;
}

}  // namespace

SkTypeface::SkTypeface(FT_FaceRec_* face) : face_(face), id_(++gLastTypefaceId) {}

SkTypeface::~SkTypeface() {
    SkGlyphCache::Purge();
    std::erase(gLoadedTypefaces, this);
    if (face_ != nullptr) FT_Done_Face(face_);
}

FT_Face SkTypeface::OpenFace(std::span<const uint8_t> bytes) {
    FT_Face face = nullptr;
    if (bytes.empty() ||
        FT_New_Memory_Face(FreeTypeLibrary(), bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0) {
        return nullptr;
    }
    ++gFacesOpened;
    return face;
}

std::unique_ptr<SkTypeface> SkTypeface::Open(std::span<const uint8_t> bytes) {
    FT_Face face = OpenFace(bytes);
    return face != nullptr ? std::unique_ptr<SkTypeface>(new SkTypeface(face)) : nullptr;
}

std::unique_ptr<SkTypeface> SkTypeface::CreateFromStream(const SkMemoryStream& stream,
                                                         const PrerenderedFace* prerendered) {
    std::unique_ptr<SkTypeface> typeface;
    // A table of another font would draw the wrong glyphs. The bytes that the table was rendered from are that font,
    // and its glyphs and measures serve the first screens, so FreeType opens it only when it is needed beyond them.
    if (IsTableOf(prerendered, stream.bytes())) {
        typeface.reset(new SkTypeface(nullptr));
        typeface->unopened_ = stream.bytes();
        typeface->reader_ = UnopenedBytes;
        typeface->readerContext_ = typeface.get();
        typeface->prerendered_ = prerendered;
    } else {
        typeface = Open(stream.bytes());
    }
    if (!typeface) return nullptr;
    // The new face may have characters that the caches have recorded as missing.
    SkGlyphCache::Purge();
    gLoadedTypefaces.push_back(typeface.get());
    return typeface;
}

std::span<const uint8_t> SkTypeface::UnopenedBytes(void* context) {
    return static_cast<const SkTypeface*>(context)->unopened_;
}

std::unique_ptr<SkTypeface> SkTypeface::CreateDeferred(Reader reader, void* context, const PrerenderedFace* prerendered,
                                                       Fingerprinter fingerprint) {
    std::unique_ptr<SkTypeface> typeface(new SkTypeface(nullptr));
    typeface->reader_ = reader;
    typeface->readerContext_ = context;
    typeface->unmatched_ = prerendered;
    typeface->fingerprinter_ = fingerprint;
    SkGlyphCache::Purge();
    gLoadedTypefaces.push_back(typeface.get());
    return typeface;
}

// Reading a deferred face needs no purge of the glyph caches, which may be holding glyphs just then: none can have
// recorded a character as missing while the face was unread, since providerOf() reads each unread face in its way
// before it passes on to the next, and the caches keep no glyph that was looked up while a read was refused.
// A refused read is tried again when a character next needs the face: a shortage passes.
FT_Face SkTypeface::face() const {
    if (face_ != nullptr || reader_ == nullptr) return face_;
    const std::span<const uint8_t> bytes = reader_(readerContext_);
    face_ = OpenFace(bytes);
    if (face_ == nullptr) {
        ++gRefusedReads;
        return face_;
    }
    reader_ = nullptr;
    // The bytes have the last word, should the file have changed since its fingerprint was taken.
    if (unmatched_ != nullptr) prerendered_ = IsTableOf(unmatched_, bytes) ? unmatched_ : nullptr;
    unmatched_ = nullptr;
    return face_;
}

// An unread font's fingerprint is taken once: when it cannot be had, the table waits for the font's bytes.
const PrerenderedFace* SkTypeface::prerendered() const {
    if (unmatched_ != nullptr && face_ == nullptr && !fingerprintTaken_) {
        fingerprintTaken_ = true;
        if (fingerprinter_ != nullptr && fingerprinter_(readerContext_) == unmatched_->fingerprint) {
            prerendered_ = unmatched_;
        }
    }
    return prerendered_;
}

uint64_t SkTypeface::RefusedReads() { return gRefusedReads; }

uint64_t SkTypeface::FacesOpened() { return gFacesOpened; }

const SkTypeface* SkTypeface::BuiltIn() {
    if (gBuiltInTypeface != nullptr) return gBuiltInTypeface;
    if (URL_HANDLE* file = sk_fopen(kBuiltInFontName, FILE_OPEN_READ)) {
        gBuiltInTypeface = Open(BuiltInFileBytes(file)).release();
        sk_fclose(file);
    }
    return gBuiltInTypeface;
}

const SkTypeface* SkTypeface::Find(uint32_t id) {
    for (const SkTypeface* typeface : gLoadedTypefaces) {
        if (typeface->id() == id) return typeface;
    }
    return gLoadedTypefaces.empty() ? BuiltIn() : gLoadedTypefaces.front();
}

const SkTypeface& SkTypeface::providerOf(char32_t character) const {
    if (HasGlyph(this, character)) return *this;
    for (const SkTypeface* other : gLoadedTypefaces) {
        if (HasGlyph(other, character)) return *other;
    }
    return HasGlyph(BuiltIn(), character) ? *BuiltIn() : *this;
}
