// Renders a font's glyphs at build time, with the driver's own FreeType and the same load flags and sizes as its
// glyph cache, into a C++ table that the driver draws from before it asks FreeType.
//
//   render-glyphs <font.ttf> <output.cpp> <name> [--text <file>]... <size>:<first>-<last>[,<first>-<last>...]...
// Characters are in hexadecimal. With --text, only the characters within the ranges that occur in those UTF-8 files
// are rendered.
#include <ft2build.h>

#include <freetype/freetype.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/prerendered_glyphs.h"

namespace {

// FreeType's 26.6 fixed point counts in 1/64 pixel, so a size of 16 pixels is 1024 units.
constexpr int32_t kSubpixels = 64;
constexpr float kMaxTextSize = 1024;
// At 72 dots per inch a point is one pixel, so the size handed to FT_Set_Char_Size can be given in
// pixels.
constexpr FT_UInt kPointsArePixels = 72;
// Rendering happens as part of the load and gives one coverage byte per pixel. Bitmaps embedded in
// the font are ignored, so the outlines are what is drawn.
constexpr FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;

// Both ends belong to the range.
struct Range {
    char32_t first;
    char32_t last;
};

// Ends the program with status 1. It never returns, so callers go on without a branch of their
// own, as `main` does when it dereferences the fingerprint.
[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "render-glyphs: %s\n", message.c_str());
    std::exit(1);
}

// Takes hexadecimal pairs split at commas: "20-7E,A0-FF" gives 0x20 to 0x7E and 0xA0 to 0xFF. A
// single character needs both ends, as in "41-41". The order is kept and nothing is merged, so a
// character in two ranges is rendered twice.
std::vector<Range> ParseRanges(const std::string& text) {
    std::vector<Range> ranges;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        char32_t first = 0;
        char32_t last = 0;
        if (std::sscanf(part.c_str(), "%x-%x", &first, &last) != 2 || last < first) Fail("bad range " + part);
        ranges.push_back({first, last});
    }
    return ranges;
}

std::vector<uint8_t> ReadFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    // The iterators read the buffer directly and leave the stream's state alone. A file that did
    // not open has its fail bit set without the end-of-file bit and is caught here; an empty file
    // gives an empty vector.
    if (!file.good() && !file.eof()) Fail(std::string("cannot read ") + path);
    return bytes;
}

// How many bytes the UTF-8 sequence that starts with `lead` takes; 0 for a byte that starts none.
size_t SequenceLength(uint8_t lead) {
    // The count of leading one bits gives the length: 0xE2 is 1110 0010 and starts three bytes.
    // Continuation bytes, 0x80 to 0xBF, match none of the patterns and give 0.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    return (lead & 0xF8) == 0xF0 ? 4 : 0;
}

// The characters of a UTF-8 text; a malformed sequence is no character.
void AddCharacters(const std::vector<uint8_t>& text, std::set<char32_t>& characters) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = SequenceLength(text[at]);
        // A stray byte, or a sequence cut off by the end of the text, costs one byte, and the scan
        // resumes at the next.
        if (length == 0 || length > text.size() - at) {
            ++at;
            continue;
        }
        // The shift leaves the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. Each further byte adds six bits: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        char32_t character = length == 1 ? text[at] : text[at] & (0x7F >> length);
        for (size_t next = 1; next < length; ++next) character = character << 6 | (text[at + next] & 0x3F);
        characters.insert(character);
        at += length;
    }
}

// As the glyph cache rounds the size to 1/64 pixel.
FT_F26Dot6 CharSize(float textSize) {
    // 13.3 pixels are 851.2 units and become 851; anything above 1024 pixels is held at 65536
    // units.
    return static_cast<FT_F26Dot6>(std::floor(std::fmin(textSize, kMaxTextSize) * kSubpixels + 0.5f));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) Fail("usage: render-glyphs <font> <output> <name> [--text <file>]... <size>:<ranges>...");
    // FreeType does not copy a memory font, so these bytes must outlive the face.
    const std::vector<uint8_t> font = ReadFile(argv[1]);
    const std::optional<uint64_t> fingerprint = FontFingerprint(font);
    if (!fingerprint) Fail(std::string("no font's table directory in ") + argv[1]);
    const std::string name = argv[3];
    int firstSize = 4;
    std::set<char32_t> texts;
    for (; firstSize + 1 < argc && std::string(argv[firstSize]) == "--text"; firstSize += 2) {
        AddCharacters(ReadFile(argv[firstSize + 1]), texts);
    }
    const bool onlyTexts = firstSize > 4;
    if (firstSize >= argc) Fail("no sizes");

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 ||
        FT_New_Memory_Face(library, font.data(), static_cast<FT_Long>(font.size()), 0, &face) != 0) {
        Fail(std::string("no font in ") + argv[1]);
    }

    std::string coverage;
    std::string glyphs;
    std::string sizes;
    size_t coverageBytes = 0;
    for (int argument = firstSize; argument < argc; ++argument) {
        const std::string sizeText = std::string(argv[argument]).substr(0, std::string(argv[argument]).find(':'));
        const float textSize = std::strtof(sizeText.c_str(), nullptr);
        const char* colon = std::strchr(argv[argument], ':');
        // Written as a negation so that NaN is refused along with zero, negatives and text that is
        // no number. The colon is checked before the ranges behind it are read.
        if (!(textSize > 0) || colon == nullptr) Fail(std::string("bad size ") + argv[argument]);
        const std::vector<Range> ranges = ParseRanges(colon + 1);
        const FT_F26Dot6 size = CharSize(textSize);
        if (FT_Set_Char_Size(face, size, size, kPointsArePixels, kPointsArePixels) != 0) Fail("cannot set the size");
        // The index is the argument's place among the sizes, so two equal sizes still get arrays
        // of different names.
        const std::string array = "k" + name + "Size" + std::to_string(argument - firstSize);
        glyphs += "constexpr PrerenderedGlyph " + array + "[] = {\n";
        for (const Range& range : ranges) {
            for (char32_t character = range.first; character <= range.last; ++character) {
                if (onlyTexts && !texts.contains(character)) continue;
                // A character the face lacks is left to the fallback, as the glyph cache does.
                if (FT_Get_Char_Index(face, character) == 0) continue;
                if (FT_Load_Char(face, character, kLoadFlags) != 0) Fail("cannot render a glyph");
                // The slot belongs to the face and is overwritten by the next load, so everything
                // needed is turned into text before the loop goes on.
                const FT_GlyphSlot slot = face->glyph;
                const FT_Bitmap& bitmap = slot->bitmap;
                // The table's narrow fields hold the glyphs of a screen's text sizes.
                if (slot->advance.x > INT16_MAX || slot->lsb_delta < INT8_MIN || slot->lsb_delta > INT8_MAX ||
                    slot->rsb_delta < INT8_MIN || slot->rsb_delta > INT8_MAX || bitmap.width > UINT8_MAX ||
                    bitmap.rows > UINT8_MAX || slot->bitmap_left < INT16_MIN || slot->bitmap_left > INT16_MAX ||
                    -slot->bitmap_top < INT16_MIN || -slot->bitmap_top > INT16_MAX) {
                    // The advance is in 1/64 pixel, so its limit of 32767 is just under 512
                    // pixels; a bitmap may have up to 255 pixels a side.
                    Fail("a glyph too large for the table at size " + sizeText);
                }
                char line[200];
                // `coverageBytes` is still the offset of this glyph's first pixel: after a first
                // glyph of 5 by 7, the second starts at 35. FreeType measures the top upwards from
                // the baseline; negated, it counts downwards.
                std::snprintf(line, sizeof line, "    {0x%04" PRIX32 ", %zu, %ld, %ld, %ld, %d, %d, %u, %u},\n",
                              static_cast<uint32_t>(character), coverageBytes, static_cast<long>(slot->advance.x),
                              static_cast<long>(slot->lsb_delta), static_cast<long>(slot->rsb_delta), slot->bitmap_left,
                              -slot->bitmap_top, bitmap.width, bitmap.rows);
                glyphs += line;
                for (unsigned row = 0; row < bitmap.rows; ++row) {
                    for (unsigned column = 0; column < bitmap.width; ++column) {
                        // Rows in FreeType's bitmap lie `pitch` bytes apart, which may exceed the
                        // width. Only the width is copied, so rows in the table follow each other
                        // without padding.
                        coverage += std::to_string(bitmap.buffer[row * bitmap.pitch + column]);
                        coverage += ++coverageBytes % 24 == 0 ? ",\n" : ",";
                    }
                }
            }
        }
        glyphs += "};\n";
        sizes += "    {" + sizeText + ", " + array + "},\n";
    }
    char lineUnits[80];
    std::snprintf(lineUnits, sizeof lineUnits, "{%u, %d, %d, %d}", face->units_per_EM, face->ascender,
                  face->descender, face->height);
    // The face goes before its library, and after its metrics were read above.
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // The output is opened only once all glyphs are rendered, so a failure before this leaves an
    // earlier output as it was.
    std::ofstream out(argv[2]);
    // The 0 after the coverage follows its last comma and keeps the array from being empty when no
    // glyph has pixels.
    out << "// Made by render-glyphs from " << font.size() << " bytes of font.\n"
        << "#include \"platform/graphics/prerendered_glyphs.h\"\n\nnamespace {\n\n"
        << "constexpr uint8_t k" << name << "Coverage[] = {\n"
        << coverage << "0};\n\n"
        << glyphs << "\nconstexpr PrerenderedSize k" << name << "Sizes[] = {\n"
        << sizes << "};\n\n}  // namespace\n\n";
    char fingerprintText[32];
    std::snprintf(fingerprintText, sizeof fingerprintText, "0x%016" PRIX64, *fingerprint);
    // A const at namespace scope is local to its source file unless declared extern; the arrays it
    // points to stay local.
    out << "extern const PrerenderedFace k" << name << " = {" << fingerprintText << ", k" << name << "Sizes, k"
        << name << "Coverage, " << lineUnits << "};\n";
    if (!out.good()) Fail(std::string("cannot write ") + argv[2]);
    return 0;
}
