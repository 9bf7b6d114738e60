// The firmware's bitmap font.
#pragma once

#include "platform/uefi/hii.h"
#include "platform/uefi/protocols/graphics_output.h"

inline constexpr size_t EFI_GLYPH_WIDTH = 8;
inline constexpr size_t EFI_GLYPH_HEIGHT = 19;

// In a string: the characters that follow take one cell, or two.
inline constexpr char16_t NARROW_CHAR = 0xFFF0;
inline constexpr char16_t WIDE_CHAR = 0xFFF1;

// A simple font package: its header, the narrow glyphs, then the wide ones. Rows run top to bottom, bit 7 leftmost.
inline constexpr uint8_t EFI_GLYPH_WIDE = 0x02;

#pragma pack(push, 1)
struct EFI_HII_SIMPLE_FONT_PACKAGE_HDR {
    EFI_HII_PACKAGE_HEADER Header;
    uint16_t NumberOfNarrowGlyphs;
    uint16_t NumberOfWideGlyphs;
};

struct EFI_NARROW_GLYPH {
    char16_t UnicodeWeight;
    uint8_t Attributes;
    uint8_t GlyphCol1[EFI_GLYPH_HEIGHT];
};

struct EFI_WIDE_GLYPH {
    char16_t UnicodeWeight;
    uint8_t Attributes;
    uint8_t GlyphCol1[EFI_GLYPH_HEIGHT];  // The left half.
    uint8_t GlyphCol2[EFI_GLYPH_HEIGHT];
    uint8_t Pad[3];
};
#pragma pack(pop)
static_assert(sizeof(EFI_HII_SIMPLE_FONT_PACKAGE_HDR) == 8);
static_assert(sizeof(EFI_NARROW_GLYPH) == 22 && sizeof(EFI_WIDE_GLYPH) == 44);

inline constexpr uint32_t EFI_HII_OUT_FLAG_CLIP = 0x01;
inline constexpr uint32_t EFI_HII_OUT_FLAG_WRAP = 0x02;
inline constexpr uint32_t EFI_HII_OUT_FLAG_TRANSPARENT = 0x10;
inline constexpr uint32_t EFI_HII_IGNORE_IF_NO_GLYPH = 0x20;
inline constexpr uint32_t EFI_HII_IGNORE_LINE_BREAK = 0x40;
inline constexpr uint32_t EFI_HII_DIRECT_TO_SCREEN = 0x80;

inline constexpr uint32_t EFI_FONT_INFO_SYS_FONT = 0x01;
inline constexpr uint32_t EFI_FONT_INFO_SYS_SIZE = 0x02;
inline constexpr uint32_t EFI_FONT_INFO_SYS_STYLE = 0x04;

struct EFI_FONT_INFO {
    uint32_t FontStyle;
    uint16_t FontSize;
    char16_t FontName[1];
};

struct EFI_FONT_DISPLAY_INFO {
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL ForegroundColor;
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL BackgroundColor;
    uint32_t FontInfoMask;
    EFI_FONT_INFO FontInfo;
};

struct EFI_IMAGE_OUTPUT {
    uint16_t Width;
    uint16_t Height;
    union {
        EFI_GRAPHICS_OUTPUT_BLT_PIXEL* Bitmap;
        EFI_GRAPHICS_OUTPUT_PROTOCOL* Screen;
    } Image;
};

struct EFI_HII_ROW_INFO {
    size_t StartIndex;
    size_t EndIndex;
    size_t LineHeight;
    size_t LineWidth;
    size_t BaselineOffset;
};

struct EFI_HII_FONT_PROTOCOL {
    static constexpr EFI_GUID kGuid = "E9CA4775-8657-47FC-97E7-7ED65A084324"_guid;
    using Self = const EFI_HII_FONT_PROTOCOL;

    EFI_STATUS(*StringToImage)
    (Self* self, uint32_t flags, const char16_t* text, const EFI_FONT_DISPLAY_INFO* font, EFI_IMAGE_OUTPUT** image,
     size_t x, size_t y, EFI_HII_ROW_INFO** rows, size_t* rowCount, size_t* columns);
    void* StringIdToImage;
    // *image must be null; the image and its bitmap are pool memory that the caller frees.
    EFI_STATUS(*GetGlyph)
    (Self* self, char16_t character, const EFI_FONT_DISPLAY_INFO* font, EFI_IMAGE_OUTPUT** image, size_t* baseline);
    void* GetFontInfo;
};
