/*
 * Draws text and single glyphs into bitmaps for the HII Font protocol, with simple bit patterns in
 * place of letter shapes. StringToImage and GetGlyph both take new images from the pool and paint
 * them through Draw, while the public fields let tests see the requests and make GetGlyph fail.
 */
#include "tests/sim/firmware/hii_font.h"

#include "tests/sim/firmware/handles.h"
#include "tests/sim/firmware/pool.h"

namespace sim {
namespace {

using Pixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

constexpr uint16_t kNewImageWidth = 800, kNewImageHeight = 600;
constexpr Pixel kDefaultInk{0x98, 0x98, 0x98, 0}, kDefaultPaper{};

size_t WidthOf(char16_t character) { return IsWide(character) ? 2 * EFI_GLYPH_WIDTH : EFI_GLYPH_WIDTH; }
// Leaves out control characters and the codes from NARROW_CHAR up.
bool HasGlyph(char16_t character) { return character >= u' ' && character < NARROW_CHAR; }

// The bitmap and the structure that points to it are separate pool blocks. The bitmap starts
// zeroed, which is black.
EFI_IMAGE_OUTPUT* NewImage(uint16_t width, uint16_t height) {
    EFI_IMAGE_OUTPUT image{};
    image.Width = width;
    image.Height = height;
    image.Image.Bitmap = static_cast<Pixel*>(Pool::Get().Duplicate(Bytes(width * height * sizeof(Pixel))));
    return image.Image.Bitmap ? static_cast<EFI_IMAGE_OUTPUT*>(Pool::Get().Duplicate(BytesOf(image))) : nullptr;
}

// Clips at the bottom but not at the right, so the caller must make sure that the width fits.
void Draw(char16_t character, const EFI_FONT_DISPLAY_INFO* info, const EFI_IMAGE_OUTPUT& image, size_t left,
          size_t top) {
    for (size_t y = 0; y < EFI_GLYPH_HEIGHT && top + y < image.Height; ++y) {
        for (size_t x = 0; x < WidthOf(character); ++x) {
            // Column x shows bit x of the code in rows 3 to 14, so 'A' (0x41) inks columns 0 and
            // 6. A space needs its own test, as its code 0x20 would ink column 5.
            const bool ink = character != u' ' && y >= 3 && y < 15 && (character >> x & 1);
            image.Image.Bitmap[(top + y) * image.Width + left + x] =
                ink ? (info ? info->ForegroundColor : kDefaultInk) : (info ? info->BackgroundColor : kDefaultPaper);
        }
    }
}

}  // namespace

bool IsWide(char16_t character) {
    return (character >= 0x2E80 && character <= 0xD7A3) || (character >= 0xFF01 && character <= 0xFF60);
}

void HiiFont::PowerOn() {
    rendered.clear();
    protocol_.StringToImage = kMember<&HiiFont::StringToImage>;
    protocol_.GetGlyph = kMember<&HiiFont::GetGlyph>;
    Handles::Get().Install(&protocol_);
}

// Draws one row, cut where the image ends.
EFI_STATUS HiiFont::StringToImage(uint32_t flags, const char16_t* text, const EFI_FONT_DISPLAY_INFO* info,
                                  EFI_IMAGE_OUTPUT** image, size_t x, size_t y, EFI_HII_ROW_INFO** rows,
                                  size_t* rowCount, size_t*) {
    if (!text || !image) return EFI_INVALID_PARAMETER;
    if (flags & EFI_HII_DIRECT_TO_SCREEN) return EFI_UNSUPPORTED;
    if (!*image) *image = NewImage(kNewImageWidth, kNewImageHeight);
    if (!*image) return EFI_OUT_OF_RESOURCES;
    // Keeps the whole text, even if the row is cut, but not that of a call refused above.
    rendered.push_back(ToUtf8(text));

    EFI_HII_ROW_INFO row{};
    row.LineHeight = EFI_GLYPH_HEIGHT;
    // Stops before the first character that would not fit whole. In an image 800 wide with x at
    // 780, two 8-pixel characters end at 796 and a third would need 804.
    for (size_t i = 0; text[i] && x + row.LineWidth + WidthOf(text[i]) <= (*image)->Width; ++i) {
        Draw(text[i], info, **image, x + row.LineWidth, y);
        row.LineWidth += WidthOf(text[i]);
        row.EndIndex = i;
    }
    if (rowCount) *rowCount = 1;
    if (rows) *rows = static_cast<EFI_HII_ROW_INFO*>(Pool::Get().Duplicate(BytesOf(row)));
    return rows && !*rows ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

EFI_STATUS HiiFont::GetGlyph(char16_t character, const EFI_FONT_DISPLAY_INFO* info, EFI_IMAGE_OUTPUT** image,
                             size_t* baseline) {
    ++glyphRequests;
    if (!image || *image) return EFI_INVALID_PARAMETER;
    // A warning status set by a test has no effect here, since EFI_ERROR is false for it.
    if (EFI_ERROR(glyphStatus)) return glyphStatus;
    // This is a warning, so EFI_ERROR does not catch it, yet the image stays null.
    if (!HasGlyph(character)) return EFI_WARN_UNKNOWN_GLYPH;
    *image = NewImage(WidthOf(character), EFI_GLYPH_HEIGHT);
    if (!*image) return EFI_OUT_OF_RESOURCES;
    Draw(character, info, **image, 0, 0);
    if (baseline) *baseline = 0;
    return EFI_SUCCESS;
}

}  // namespace sim
