#include "platform/graphics/prerendered_glyphs.h"

#include <algorithm>

#include "platform/runtime/byte_reader.h"

namespace {

// A collection holds several fonts, each with a directory of its own further on.
constexpr uint32_t kCollectionTag = 0x74746366;  // "ttcf"
constexpr size_t kDirectoryHeaderTail = 6;       // search range, entry selector and range shift
constexpr size_t kTagAndChecksum = 8;

// 64-bit FNV-1a.
constexpr uint64_t kOffsetBasis = 0xCBF29CE484222325;
constexpr uint64_t kPrime = 0x100000001B3;

uint64_t Hash(uint64_t hash, uint8_t byte) { return (hash ^ byte) * kPrime; }

const PrerenderedGlyph* FindInSize(const PrerenderedSize& size, char32_t character) {
    const auto glyph = std::ranges::lower_bound(size.glyphs, character, {}, &PrerenderedGlyph::character);
    return glyph != size.glyphs.end() && glyph->character == character ? &*glyph : nullptr;
}

}  // namespace

std::optional<uint64_t> FontFingerprint(uint64_t fileSize, std::span<const uint8_t> firstBytes) {
    ByteReader in(firstBytes);
    const uint32_t version = in.U32BigEndian();
    const uint16_t tables = in.U16BigEndian();
    in.Skip(kDirectoryHeaderTail);
    for (uint16_t table = 0; table < tables && !in.Overran(); ++table) {
        in.Skip(kTagAndChecksum);
        const uint32_t offset = in.U32BigEndian();
        const uint32_t length = in.U32BigEndian();
        if (offset > fileSize || length > fileSize - offset) return std::nullopt;
    }
    if (in.Overran() || tables == 0 || version == kCollectionTag) return std::nullopt;
    uint64_t hash = kOffsetBasis;
    for (size_t shift = 0; shift < 64; shift += 8) hash = Hash(hash, static_cast<uint8_t>(fileSize >> shift));
    for (const uint8_t byte : firstBytes.first(in.Position())) hash = Hash(hash, byte);
    return hash;
}

std::optional<uint64_t> FontFingerprint(std::span<const uint8_t> file) {
    return FontFingerprint(file.size(), file.first(std::min(file.size(), kFontFingerprintBytes)));
}

const PrerenderedGlyph* FindPrerenderedGlyph(const PrerenderedFace& face, float textSize, char32_t character) {
    const auto size = std::ranges::find(face.sizes, textSize, &PrerenderedSize::textSize);
    if (size == face.sizes.end()) return nullptr;
    const PrerenderedGlyph* glyph = FindInSize(*size, character);
    if (glyph == nullptr) return nullptr;
    const uint64_t end = glyph->offset + uint64_t{glyph->width} * glyph->height;
    return end <= face.coverage.size() ? glyph : nullptr;
}

bool HasPrerenderedCharacter(const PrerenderedFace& face, char32_t character) {
    return std::ranges::any_of(face.sizes, [=](const PrerenderedSize& size) { return FindInSize(size, character); });
}
