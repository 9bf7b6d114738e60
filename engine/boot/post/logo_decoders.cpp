#include "engine/boot/post/logo_decoders.h"

#include <array>

#include "platform/graphics/jpeg_core.h"
#include "platform/runtime/byte_reader.h"

namespace {

using Pixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;
using Palette = std::array<Pixel, 256>;

bool IsAcceptableSize(uint64_t width, uint64_t height) {
    constexpr uint64_t kPixelLimit = uint64_t{1} << 30;
    return width != 0 && height != 0 && width * height < kPixelLimit;
}

bool IsSupported(const BMP_IMAGE_HEADER& header) {
    const uint16_t depth = header.bitsPerPixel;
    return header.signature == BMP_IMAGE_HEADER::kSignature && header.compression == 0 &&
           IsAcceptableSize(header.width, header.height) &&
           (depth == 1 || depth == 4 || depth == 8 || depth == 24 || depth == 32);
}

// A file may hold fewer entries than its depth allows; those that it cannot hold are black.
Palette ReadPalette(ByteReader in) {
    Palette palette{};
    for (Pixel& entry : palette) {
        entry = in.Read<Pixel>();
        entry.Reserved = 0;
    }
    return palette;
}

Pixel PixelOfRow(std::span<const uint8_t> row, size_t column, size_t depth, const Palette& palette) {
    const size_t bit = column * depth;
    const uint8_t* bytes = &row[bit / 8];
    if (depth > 8) return {bytes[0], bytes[1], bytes[2], 0};
    return palette[(bytes[0] >> (8 - depth - bit % 8)) & ((1u << depth) - 1)];
}

}  // namespace

EFI_STATUS ConvertBmpToBlt(std::span<const uint8_t> file, BltImage& image) {
    ByteReader in(file);
    const auto header = in.Read<BMP_IMAGE_HEADER>();
    if (!IsSupported(header)) return EFI_UNSUPPORTED;
    const Palette palette = ReadPalette(in);

    // Some writers leave out the padding of the last row.
    const size_t rowSize = header.RowSize();
    const size_t usedRowSize = (size_t{header.width} * header.bitsPerPixel + 7) / 8;
    in.Seek(header.pixelOffset);
    const std::span<const uint8_t> rows = in.Bytes(rowSize * (header.height - 1) + usedRowSize);
    if (in.Overran()) return EFI_UNSUPPORTED;

    image = BltImage::Allocate(header.width, header.height);
    if (image.Empty()) return EFI_OUT_OF_RESOURCES;
    for (size_t row = 0; row < image.height; ++row) {
        const std::span<const uint8_t> source = rows.subspan(row * rowSize, usedRowSize);
        Pixel* target = image.Row(image.height - 1 - row);
        for (size_t column = 0; column < image.width; ++column) {
            target[column] = PixelOfRow(source, column, header.bitsPerPixel, palette);
        }
    }
    return EFI_SUCCESS;
}

EFI_STATUS DecodeJpegLogo(std::span<const uint8_t> file, BltImage& image) {
    const std::optional<JpegFile> jpeg = JpegParseMarkers(file, JpegMarkerRules::kStrict);
    if (!jpeg || !IsAcceptableSize(jpeg->PaddedWidth(), jpeg->PaddedHeight())) return EFI_UNSUPPORTED;
    image = BltImage::Allocate(jpeg->width, jpeg->height);
    if (image.Empty()) return EFI_OUT_OF_RESOURCES;
    JpegDecodeScan(*jpeg, {image.buffer.As<uint32_t>(), image.width * image.height}, image.width);
    return EFI_SUCCESS;
}

EFI_STATUS DecodeLogo(std::span<const uint8_t> file, BltImage& image) {
    const bool isBmp = ByteReader(file).U16() == BMP_IMAGE_HEADER::kSignature;
    return isBmp ? ConvertBmpToBlt(file, image) : DecodeJpegLogo(file, image);
}

std::span<const uint8_t> BmpFileAt(const uint8_t* start) {
    if (!start || ByteReader(start, sizeof(uint16_t)).U16() != BMP_IMAGE_HEADER::kSignature) return {};
    const auto header = ByteReader(start, sizeof(BMP_IMAGE_HEADER)).Read<BMP_IMAGE_HEADER>();
    if (!IsSupported(header)) return {};
    return {start, header.pixelOffset + header.RowSize() * header.height};
}
