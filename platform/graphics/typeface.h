// A loaded TrueType font. A character that one typeface lacks is taken from the others, in the order of loading,
// and last from the built-in font.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class SkMemoryStream;
struct FT_FaceRec_;
struct PrerenderedFace;

class SkTypeface {
public:
    // Null when the bytes are no font. They are not copied and must outlive the typeface; the stream need not.
    // `prerendered` is used when it was rendered from these very bytes, which are then opened as a font only when a
    // glyph or a character beyond the table is first wanted, and again on the next while that fails.
    static std::unique_ptr<SkTypeface> CreateFromStream(const SkMemoryStream& stream,
                                                        const PrerenderedFace* prerendered = nullptr);
    // Gives a font's bytes, which must outlive the typeface; empty when they cannot be had.
    using Reader = std::span<const uint8_t> (*)(void* context);
    // The FontFingerprint() of the bytes that the reader would give, had without reading them all where it can be;
    // none when it cannot be had.
    using Fingerprinter = std::optional<uint64_t> (*)(void* context);
    // A typeface that takes its place in the order of loading now and reads its bytes when a character is first
    // looked up in it, unless `prerendered` has that glyph and `fingerprint` shows the table to be of these bytes.
    static std::unique_ptr<SkTypeface> CreateDeferred(Reader reader, void* context,
                                                      const PrerenderedFace* prerendered = nullptr,
                                                      Fingerprinter fingerprint = nullptr);
    // The typeface with this id, else the first loaded, else the built-in one; null when there is no font at all.
    static const SkTypeface* Find(uint32_t id);

    SkTypeface(const SkTypeface&) = delete;
    SkTypeface& operator=(const SkTypeface&) = delete;
    ~SkTypeface();

    uint32_t id() const { return id_; }
    // Reads a deferred font on the first call, and again on the next while that fails; null when its bytes could not
    // be had or are no font.
    FT_FaceRec_* face() const;
    // How many reads of deferred fonts failed so far. A glyph looked up while this grew may come from another font.
    static uint64_t RefusedReads();
    // How many fonts FreeType opened so far.
    static uint64_t FacesOpened();
    // The typeface that draws `character` for this one: itself, unless only another has it.
    const SkTypeface& providerOf(char32_t character) const;
    // Glyphs that this very font rendered when the driver was built; null when there are none. The first call for
    // an unread font takes its fingerprint.
    const PrerenderedFace* prerendered() const;

private:
    explicit SkTypeface(FT_FaceRec_* face);
    static FT_FaceRec_* OpenFace(std::span<const uint8_t> bytes);
    static std::unique_ptr<SkTypeface> Open(std::span<const uint8_t> bytes);
    static const SkTypeface* BuiltIn();
    static std::span<const uint8_t> UnopenedBytes(void* context);

    mutable FT_FaceRec_* face_;
    uint32_t id_;
    std::span<const uint8_t> unopened_;  // a font's bytes that its table serves until they are opened
    mutable Reader reader_ = nullptr;
    void* readerContext_ = nullptr;
    Fingerprinter fingerprinter_ = nullptr;
    mutable const PrerenderedFace* prerendered_ = nullptr;
    // Offered for an unread font, until its fingerprint or its bytes tell whether it is this font's.
    mutable const PrerenderedFace* unmatched_ = nullptr;
    mutable bool fingerprintTaken_ = false;
};
