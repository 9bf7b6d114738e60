// The part of hii_strings.h that asks the HII font.
#include <algorithm>

#include "engine/core/hii_protocols.h"
#include "engine/core/hii_strings.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/pool.h"

namespace {

constexpr size_t kCharacterCount = 0x10000;
// A wide glyph takes two cells of the text screen, each as wide as a narrow glyph.
constexpr size_t kWideGlyphCells = 2;

// A width in pixels for each character; 0 while it has not been measured.
PoolBuffer gGlyphWidths;

// An image that the font protocol allocated.
struct FontImage {
    FontImage() = default;
    FontImage(const FontImage&) = delete;
    FontImage& operator=(const FontImage&) = delete;
    ~FontImage() {
        if (image != nullptr) PoolFree(image->Image.Bitmap);
        PoolFree(image);
    }

    EFI_IMAGE_OUTPUT* image = nullptr;
};

// Nothing when the font fails. A character that gets no image is as wide as a space.
std::optional<uint8_t> GlyphWidth(char16_t character) {
    if (gGlyphWidths[character] != 0) return gGlyphWidths[character];
    if (EFI_ERROR(LocateHiiProtocols())) return std::nullopt;

    FontImage glyph;
    const EFI_STATUS status = gHiiFont->GetGlyph(gHiiFont, character, nullptr, &glyph.image, nullptr);
    if (glyph.image == nullptr) return character != u' ' ? GlyphWidth(u' ') : std::nullopt;
    if (EFI_ERROR(status)) return std::nullopt;
    return gGlyphWidths[character] = static_cast<uint8_t>(glyph.image->Width);
}

}  // namespace

uint64_t GetStringWidth(std::u16string_view text) {
    if (gGlyphWidths.empty() && !gGlyphWidths.Resize(kCharacterCount)) return 0;
    uint64_t pixels = 0;
    for (const char16_t character : text) {
        const auto width = GlyphWidth(character);
        if (!width) return pixels;
        pixels += *width;
    }
    return pixels / EFI_GLYPH_WIDTH * kGlyphWidthUnit;
}

bool IsWideCharacter(char16_t character) {
    if (gGlyphWidths.empty() && !gGlyphWidths.Resize(kCharacterCount)) return false;
    const std::optional<uint8_t> width = GlyphWidth(character);
    return width && *width / EFI_GLYPH_WIDTH == kWideGlyphCells;
}

uint64_t GetStringMaxLineWidth(EFI_HII_HANDLE handle, uint16_t token) {
    constexpr std::u16string_view kLineEnd = u"\r\n";
    const std::u16string text = HiiText(handle, token);
    uint64_t widest = 0;
    for (std::u16string_view rest = text; !rest.empty();) {
        const std::u16string_view line = rest.substr(0, rest.find(kLineEnd));
        widest = std::max(widest, GetStringWidth(line) / kGlyphWidthUnit);
        rest.remove_prefix(std::min(line.size() + kLineEnd.size(), rest.size()));
    }
    return widest;
}

void FreeGlyphWidthCache() { gGlyphWidths = {}; }

EFI_STATUS StringToBitmap(std::u16string_view text, EFI_GRAPHICS_OUTPUT_BLT_PIXEL foreground,
                          EFI_GRAPHICS_OUTPUT_BLT_PIXEL background, TextBitmap& bitmap) {
    if (const EFI_STATUS status = LocateHiiProtocols(); EFI_ERROR(status)) return status;
    std::u16string terminated;
    if (!TryAppend(terminated, text)) return EFI_OUT_OF_RESOURCES;
    const EFI_FONT_DISPLAY_INFO font{
        foreground, background, EFI_FONT_INFO_SYS_FONT | EFI_FONT_INFO_SYS_SIZE | EFI_FONT_INFO_SYS_STYLE, {}};

    FontImage measured;
    EFI_HII_ROW_INFO* rows = nullptr;
    size_t rowCount = 0;
    const EFI_STATUS status = gHiiFont->StringToImage(gHiiFont, EFI_HII_OUT_FLAG_WRAP, terminated.c_str(), &font,
                                                      &measured.image, 0, 0, &rows, &rowCount, nullptr);
    const PoolPtr<EFI_HII_ROW_INFO> firstRow(rows);
    if (EFI_ERROR(status)) return status;
    if (rows == nullptr || rowCount == 0) return EFI_NOT_FOUND;

    bitmap.width = firstRow->LineWidth;
    bitmap.height = firstRow->LineHeight;
    // A line is as wide as its text, which may be another driver's.
    bitmap.pixels.clear();
    if (!TryResize(bitmap.pixels, bitmap.width * bitmap.height, background)) return EFI_OUT_OF_RESOURCES;
    EFI_IMAGE_OUTPUT target{
        static_cast<uint16_t>(bitmap.width), static_cast<uint16_t>(bitmap.height), {bitmap.pixels.data()}};
    EFI_IMAGE_OUTPUT* targetPointer = &target;
    return gHiiFont->StringToImage(gHiiFont, EFI_HII_OUT_FLAG_WRAP, terminated.c_str(), &font, &targetPointer, 0, 0,
                                   nullptr, nullptr, nullptr);
}
