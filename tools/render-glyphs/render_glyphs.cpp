// Renders a font's glyphs at build time, with the driver's own FreeType and the same load flags and sizes as its
// glyph cache, into a C++ table that the driver draws from before it asks FreeType.
//
//   render-glyphs <font.ttf> <output.cpp> <name> <size>:<first>-<last>[,<first>-<last>...]...
// Characters are in hexadecimal.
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
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSubpixels = 64;
constexpr float kMaxTextSize = 1024;
constexpr FT_UInt kPointsArePixels = 72;
constexpr FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;

struct Range {
    char32_t first;
    char32_t last;
};

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "render-glyphs: %s\n", message.c_str());
    std::exit(1);
}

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

// The same hash as the driver's FontFingerprint(), which tells the font that the table was made from.
uint64_t Fingerprint(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 0xCBF29CE484222325;
    for (const uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001B3;
    return hash;
}

// As the glyph cache rounds the size to 1/64 pixel.
FT_F26Dot6 CharSize(float textSize) {
    return static_cast<FT_F26Dot6>(std::floor(std::fmin(textSize, kMaxTextSize) * kSubpixels + 0.5f));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) Fail("usage: render-glyphs <font> <output> <name> <size>:<ranges>...");
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<uint8_t> font{std::istreambuf_iterator<char>(file), {}};
    if (!file.good() && !file.eof()) Fail(std::string("cannot read ") + argv[1]);
    const std::string name = argv[3];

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
    for (int argument = 4; argument < argc; ++argument) {
        const std::string sizeText = std::string(argv[argument]).substr(0, std::string(argv[argument]).find(':'));
        const float textSize = std::strtof(sizeText.c_str(), nullptr);
        const char* colon = std::strchr(argv[argument], ':');
        if (!(textSize > 0) || colon == nullptr) Fail(std::string("bad size ") + argv[argument]);
        const std::vector<Range> ranges = ParseRanges(colon + 1);
        const FT_F26Dot6 size = CharSize(textSize);
        if (FT_Set_Char_Size(face, size, size, kPointsArePixels, kPointsArePixels) != 0) Fail("cannot set the size");
        const std::string array = "k" + name + "Size" + std::to_string(argument - 4);
        glyphs += "constexpr PrerenderedGlyph " + array + "[] = {\n";
        for (const Range& range : ranges) {
            for (char32_t character = range.first; character <= range.last; ++character) {
                // A character the face lacks is left to the fallback, as the glyph cache does.
                if (FT_Get_Char_Index(face, character) == 0) continue;
                if (FT_Load_Char(face, character, kLoadFlags) != 0) Fail("cannot render a glyph");
                const FT_GlyphSlot slot = face->glyph;
                const FT_Bitmap& bitmap = slot->bitmap;
                // The table's narrow fields hold the glyphs of a screen's text sizes.
                if (slot->advance.x > INT16_MAX || slot->lsb_delta < INT8_MIN || slot->lsb_delta > INT8_MAX ||
                    slot->rsb_delta < INT8_MIN || slot->rsb_delta > INT8_MAX || bitmap.width > UINT8_MAX ||
                    bitmap.rows > UINT8_MAX || slot->bitmap_left < INT16_MIN || slot->bitmap_left > INT16_MAX ||
                    -slot->bitmap_top < INT16_MIN || -slot->bitmap_top > INT16_MAX) {
                    Fail("a glyph too large for the table at size " + sizeText);
                }
                char line[200];
                std::snprintf(line, sizeof line, "    {0x%04" PRIX32 ", %zu, %ld, %ld, %ld, %d, %d, %u, %u},\n",
                              static_cast<uint32_t>(character), coverageBytes, static_cast<long>(slot->advance.x),
                              static_cast<long>(slot->lsb_delta), static_cast<long>(slot->rsb_delta), slot->bitmap_left,
                              -slot->bitmap_top, bitmap.width, bitmap.rows);
                glyphs += line;
                for (unsigned row = 0; row < bitmap.rows; ++row) {
                    for (unsigned column = 0; column < bitmap.width; ++column) {
                        coverage += std::to_string(bitmap.buffer[row * bitmap.pitch + column]);
                        coverage += ++coverageBytes % 24 == 0 ? ",\n" : ",";
                    }
                }
            }
        }
        glyphs += "};\n";
        sizes += "    {" + sizeText + ", " + array + "},\n";
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    std::ofstream out(argv[2]);
    out << "// Made by render-glyphs from " << font.size() << " bytes of font.\n"
        << "#include \"platform/graphics/prerendered_glyphs.h\"\n\nnamespace {\n\n"
        << "constexpr uint8_t k" << name << "Coverage[] = {\n"
        << coverage << "0};\n\n"
        << glyphs << "\nconstexpr PrerenderedSize k" << name << "Sizes[] = {\n"
        << sizes << "};\n\n}  // namespace\n\n";
    char fingerprint[32];
    std::snprintf(fingerprint, sizeof fingerprint, "0x%016" PRIX64, Fingerprint(font));
    out << "extern const PrerenderedFace k" << name << " = {" << fingerprint << ", k" << name << "Sizes, k" << name
        << "Coverage};\n";
    if (!out.good()) Fail(std::string("cannot write ") + argv[2]);
    return 0;
}
