// Glyphs rendered when the driver was built, so that the text of the first screens needs no hinting at run time.
// A table belongs to the one font file that it was rendered from, which its fingerprint tells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The sizes are those of a screen's text, so the fields are narrow.
struct PrerenderedGlyph {
    uint32_t character;
    uint32_t offset;  // of the image's first row in the face's coverage bytes; rows are `width` apart
    int16_t advance;  // in 1/64 pixel, as hinting left it
    int8_t lsbDelta;  // how far hinting moved each side, in 1/64 pixel
    int8_t rsbDelta;
    int16_t left;  // of the image, from the pen on the baseline
    int16_t top;
    uint8_t width;
    uint8_t height;
};
static_assert(sizeof(PrerenderedGlyph) == 20);

struct PrerenderedSize {
    float textSize;
    std::span<const PrerenderedGlyph> glyphs;  // by character, ascending
};

// The font's own measures of a line, in its units, so that text can be laid out without the font being opened.
struct PrerenderedLineUnits {
    uint16_t unitsPerEm;  // none: the table does not hold them
    int16_t ascender;
    int16_t descender;
    int16_t height;
};

struct PrerenderedFace {
    uint64_t fingerprint;
    std::span<const PrerenderedSize> sizes;
    std::span<const uint8_t> coverage;
    PrerenderedLineUnits lineUnits;
};

// A font's table directory holds the checksum, place and length of each of its tables, so with the file's size it
// tells one font file from another without the rest of the file being read. These first bytes of a file hold any
// directory of up to 255 tables, which is more than fonts have.
inline constexpr size_t kFontFingerprintBytes = 4096;
// The fingerprint of a font file of `fileSize` bytes from its first bytes; none when they hold no font's directory,
// or one of tables beyond the file's end.
std::optional<uint64_t> FontFingerprint(uint64_t fileSize, std::span<const uint8_t> firstBytes);
// The same, from the whole file.
std::optional<uint64_t> FontFingerprint(std::span<const uint8_t> file);

// The glyph of `character` at `textSize`, if the table has it and its image lies within the coverage bytes.
const PrerenderedGlyph* FindPrerenderedGlyph(const PrerenderedFace& face, float textSize, char32_t character);
// Whether the table has the character at any size; it has none that its font lacks.
bool HasPrerenderedCharacter(const PrerenderedFace& face, char32_t character);
