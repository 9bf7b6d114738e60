// Decodes the POST pictures. Both decoders answer EFI_UNSUPPORTED for a file that they cannot take whole.
#pragma once

#include <span>

#include "engine/boot/post/graphics_mode.h"

#pragma pack(push, 1)
struct BMP_IMAGE_HEADER {
    static constexpr uint16_t kSignature = 0x4D42;  // "BM"
    static constexpr uint32_t kInfoSize = 40;

    uint16_t signature;
    uint32_t fileSize;
    uint32_t reserved;
    uint32_t pixelOffset;
    uint32_t infoSize;
    uint32_t width;
    uint32_t height;  // The rows are stored from the bottom up.
    uint16_t planes;
    uint16_t bitsPerPixel;
    uint32_t compression;
    uint32_t imageSize;
    uint32_t unused[4];

    size_t RowSize() const { return (size_t{width} * bitsPerPixel + 31) / 32 * 4; }
};
#pragma pack(pop)
static_assert(sizeof(BMP_IMAGE_HEADER) == 54);

// Uncompressed, with 1, 4, 8, 24 or 32 bits a pixel.
EFI_STATUS ConvertBmpToBlt(std::span<const uint8_t> file, BltImage& image);
// Baseline, 4:4:4 or 4:2:0.
EFI_STATUS DecodeJpegLogo(std::span<const uint8_t> file, BltImage& image);
// Whichever of the two the first bytes call for.
EFI_STATUS DecodeLogo(std::span<const uint8_t> file, BltImage& image);

// The bytes that a BMP file has by its own header, for a provider that gives no size. Empty when it is no BMP file.
std::span<const uint8_t> BmpFileAt(const uint8_t* start);
