/*
 * Turns an uncompressed BMP into an opaque 32-bit bitmap. The decoder reads the header as raw
 * bytes and has it vetted before any of its numbers enters a size or an offset. The stream is then
 * repositioned for the palette and again for the pixels, so it must be able to rewind. Rows pass
 * one at a time through a single buffer, and each pixel is unpacked from there into the bitmap row
 * it belongs to.
 */
#include <array>
#include <optional>
#include <vector>

#include "platform/graphics/image_decoder.h"
#include "platform/graphics/raster/pixel.h"

namespace {

#pragma pack(push, 1)
// Filled directly from the file's bytes: without the packing, padding after the two-byte signature
// would shift the later fields.
struct BmpHeader {
    uint16_t signature;
    uint32_t fileSize;
    uint32_t reserved;
    uint32_t pixelOffset;
    uint32_t infoSize;  // counted from this field; the palette follows
    int32_t width;
    int32_t height;  // negative: the top row comes first
    uint16_t planes;
    uint16_t bitsPerPixel;
    uint32_t compression;
    uint32_t pixelBytes;
    int32_t resolution[2];
    uint32_t paletteSize;  // 0: as many as the depth allows
    uint32_t importantColors;
};
#pragma pack(pop)
static_assert(sizeof(BmpHeader) == 54);

constexpr uint16_t kSignature = 'B' | 'M' << 8;
constexpr size_t kInfoOffset = offsetof(BmpHeader, infoSize);

using Palette = std::array<uint32_t, 256>;

// The lower limit on height also keeps out the one negative number that onDecode could not negate.
bool IsSupported(const BmpHeader& header) {
    const uint16_t depth = header.bitsPerPixel;
    return header.signature == kSignature && header.compression == 0 &&
           header.infoSize >= sizeof(header) - kInfoOffset &&
           (depth == 1 || depth == 4 || depth == 8 || depth == 24 || depth == 32) && header.width > 0 &&
           header.width <= SkBitmap::kMaxSide && header.height >= -SkBitmap::kMaxSide &&
           header.height <= SkBitmap::kMaxSide;
}

bool SeekTo(SkStream& stream, size_t offset) {
    return stream.rewind() && (offset == 0 || stream.read(nullptr, offset) == offset);
}

std::optional<Palette> ReadPalette(SkStream& stream, const BmpHeader& header) {
    Palette palette{};
    if (header.bitsPerPixel > 8) return palette;
    const size_t capacity = size_t{1} << header.bitsPerPixel;
    // At depth 4, a stated size of 10 reads 10 entries and leaves the other six zero, while 300 is
    // cut to 16.
    const size_t count = header.paletteSize != 0 && header.paletteSize < capacity ? header.paletteSize : capacity;
    const size_t size = count * sizeof(uint32_t);
    if (!SeekTo(stream, kInfoOffset + header.infoSize) || stream.read(palette.data(), size) != size)
        return std::nullopt;
    return palette;
}

uint32_t ColorAt(const uint8_t* row, size_t x, uint32_t depth, const Palette& palette) {
    const size_t bit = x * depth;
    const uint8_t* bytes = row + bit / 8;
    if (depth > 8) return PackPixel(0, bytes[2], bytes[1], bytes[0]);
    // The leftmost pixel sits in the highest bits: at depth 4, x = 3 starts at bit 12, so byte 1
    // is shifted by 0 and its low half is the index.
    return palette[*bytes >> (8 - depth - bit % 8) & ((1u << depth) - 1)];
}

class BmpDecoder final : public SkImageDecoder {
public:
    Format getFormat() const override { return kBMP_Format; }

protected:
    bool onDecode(SkStream& stream, SkBitmap& bitmap) override {
        BmpHeader header;
        if (stream.read(&header, sizeof(header)) != sizeof(header) || !IsSupported(header)) return false;
        const bool topDown = header.height < 0;
        const int32_t height = topDown ? -header.height : header.height;
        const auto width = static_cast<size_t>(header.width);
        // Rows are padded to whole four-byte words: 5 pixels of 24 bits are 120 bits, which take
        // 16 bytes.
        const size_t rowSize = (width * header.bitsPerPixel + 31) / 32 * 4;
        if (header.pixelOffset + rowSize * static_cast<size_t>(height) > stream.getLength()) return false;

        const std::optional<Palette> palette = ReadPalette(stream, header);
        bitmap.setConfig(SkBitmap::kARGB_8888_Config, header.width, height);
        if (!palette || !SeekTo(stream, header.pixelOffset) || !bitmap.allocPixels()) return false;
        bitmap.setIsOpaque(true);

        std::vector<uint8_t> row(rowSize);
        for (int32_t y = 0; y < height; ++y) {
            if (stream.read(row.data(), rowSize) != rowSize) return false;
            uint32_t* pixels = bitmap.getAddr32(0, topDown ? y : height - 1 - y);
            for (size_t x = 0; x < width; ++x)
                pixels[x] = kOpaqueBlack | ColorAt(row.data(), x, header.bitsPerPixel, *palette);
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<SkImageDecoder> CreateBmpDecoder() { return std::make_unique<BmpDecoder>(); }
