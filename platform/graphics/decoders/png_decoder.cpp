#include <png.h>

#include <cstring>
#include <span>

#include "platform/graphics/image_decoder.h"
#include "platform/graphics/raster/pixel.h"
#include "platform/runtime/pool.h"

namespace {

// Deflate cannot pack tighter than this, so a header that promises more is lying and gets no memory.
constexpr uint64_t kMaxCompressionRatio = 1032;
constexpr size_t kPaletteSize = 256;

void ReadFromStream(png_structp png, png_bytep buffer, size_t size) {
    if (static_cast<SkStream*>(png_get_io_ptr(png))->read(buffer, size) != size) png_error(png, "cut short");
}

void PremultiplyPixels(SkBitmap& bitmap) {
    bool opaque = true;
    for (uint32_t& pixel : std::span(bitmap.getPixels(), bitmap.getSize() / sizeof(uint32_t))) {
        if (AlphaOf(pixel) == kOpaque) continue;
        pixel = Premultiply(pixel);
        opaque = false;
    }
    bitmap.setIsOpaque(opaque);
}

// The finished pixel of every index, as libpng's expansion would give it: an index past the palette is black and one
// past the transparency table opaque.
void FillPaletteTable(png_structp png, png_infop info, std::span<uint32_t, kPaletteSize> table) {
    png_colorp colors = nullptr;
    int colorCount = 0;
    png_get_PLTE(png, info, &colors, &colorCount);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
    for (int index = 0; index < static_cast<int>(kPaletteSize); ++index) {
        const png_color color = index < colorCount ? colors[index] : png_color{};
        const uint32_t alpha = index < alphaCount ? alphas[index] : kOpaque;
        const uint32_t pixel = PackPixel(alpha, color.red, color.green, color.blue);
        table[index] = alpha == kOpaque ? pixel : Premultiply(pixel);
    }
}

// The packed indices fill the front of the row; from its end, each pixel lands on indices already read. Returns the
// bits that all the row's pixels have.
template <uint32_t kDepth>
uint32_t ExpandIndices(uint32_t* row, int32_t width, std::span<const uint32_t, kPaletteSize> table) {
    constexpr uint32_t kMask = (1U << kDepth) - 1;
    const auto* packed = reinterpret_cast<const uint8_t*>(row);
    uint32_t common = kOpaqueBlack;
    for (int32_t x = width - 1; x >= 0; --x) {
        const uint32_t bit = static_cast<uint32_t>(x) * kDepth;
        row[x] = table[(packed[bit / 8] >> (8 - kDepth - bit % 8)) & kMask];
        common &= row[x];
    }
    return common;
}

uint32_t ExpandRow(uint32_t* row, int32_t width, int depth, std::span<const uint32_t, kPaletteSize> table) {
    switch (depth) {
    case 1: return ExpandIndices<1>(row, width, table);
    case 2: return ExpandIndices<2>(row, width, table);
    case 4: return ExpandIndices<4>(row, width, table);
    default: return ExpandIndices<8>(row, width, table);
    }
}

// Compared a word at a time, since a flat picture has thousands of indices to a row.
bool SameBytes(const uint8_t* first, const uint8_t* second, size_t size) {
    for (; size >= sizeof(uint64_t); size -= sizeof(uint64_t), first += sizeof(uint64_t), second += sizeof(uint64_t)) {
        uint64_t a, b;
        std::memcpy(&a, first, sizeof a);
        std::memcpy(&b, second, sizeof b);
        if (a != b) return false;
    }
    for (; size > 0; --size) {
        if (*first++ != *second++) return false;
    }
    return true;
}

// The indices of the row above, kept by the caller, since libpng leaves the reading by longjmp.
struct RowAbove {
    PoolBuffer indices;
};

// Most pictures are flat and stored with a palette: looking each index up in a table of finished pixels spares
// libpng's expansion, its byte swap and a second pass over the bitmap. Flat pictures also repeat whole rows (a
// background is bands of one colour), and a row with the indices of the one above is copied rather than looked up.
bool ReadPaletteRows(png_structp png, png_infop info, SkBitmap& bitmap, RowAbove& above) {
    uint32_t table[kPaletteSize];
    FillPaletteTable(png, info, table);
    png_read_update_info(png, info);

    const auto width = static_cast<int32_t>(png_get_image_width(png, info));
    const int depth = png_get_bit_depth(png, info);
    const size_t packedSize = png_get_rowbytes(png, info);
    bitmap.setConfig(SkBitmap::kARGB_8888_Config, width, static_cast<int32_t>(png_get_image_height(png, info)));
    // Every row is read and expanded whole; a picture that ends early is thrown away.
    if (packedSize > bitmap.rowBytes() || !bitmap.allocPixelsUncleared()) return false;
    // Without room for the row above, each row is looked up.
    above.indices = PoolBuffer::Allocate(packedSize);
    uint32_t common = kOpaqueBlack;
    for (int32_t y = 0; y < bitmap.height(); ++y) {
        uint32_t* row = bitmap.getAddr32(0, y);
        auto* packed = reinterpret_cast<uint8_t*>(row);
        png_read_row(png, packed, nullptr);
        if (above.indices && y > 0 && SameBytes(packed, above.indices.data(), packedSize)) {
            std::memcpy(row, bitmap.getAddr32(0, y - 1), bitmap.rowBytes());
            continue;
        }
        if (above.indices) std::memcpy(above.indices.data(), packed, packedSize);
        common &= ExpandRow(row, width, depth, table);
    }
    bitmap.setIsOpaque(AlphaOf(common) == kOpaque);
    return true;
}

// libpng leaves this function by longjmp when the picture is damaged: nothing in it may need a destructor.
bool ReadPixels(png_structp png, png_infop info, size_t fileSize, SkBitmap& bitmap, RowAbove& above) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_user_limits(png, SkBitmap::kMaxSide, SkBitmap::kMaxSide);
    // Every chunk's CRC guards the compressed bytes already; the sum over the inflated ones is one more pass over
    // every byte of the picture.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    const uint32_t height = png_get_image_height(png, info);
    if (uint64_t{png_get_rowbytes(png, info)} * height > fileSize * kMaxCompressionRatio) return false;
    // Interlaced rows arrive in parts, which the table lookup in place cannot merge.
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
        png_get_interlace_type(png, info) == PNG_INTERLACE_NONE)
        return ReadPaletteRows(png, info, bitmap, above);

    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, kOpaque, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    bitmap.setConfig(SkBitmap::kARGB_8888_Config, static_cast<int32_t>(png_get_image_width(png, info)),
                     static_cast<int32_t>(height));
    // Only an interlaced picture leaves pixels unwritten until its last pass.
    const bool writesEachPixel = passes == 1;
    if (png_get_rowbytes(png, info) != bitmap.rowBytes()) return false;
    if (!(writesEachPixel ? bitmap.allocPixelsUncleared() : bitmap.allocPixels())) return false;
    for (int pass = 0; pass < passes; ++pass) {
        for (int32_t y = 0; y < bitmap.height(); ++y)
            png_read_row(png, reinterpret_cast<png_bytep>(bitmap.getAddr32(0, y)), nullptr);
    }
    PremultiplyPixels(bitmap);
    return true;
}

class PngDecoder final : public SkImageDecoder {
public:
    Format getFormat() const override { return kPNG_Format; }

protected:
    bool onDecode(SkStream& stream, SkBitmap& bitmap) override {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png == nullptr) return false;
        png_infop info = png_create_info_struct(png);
        png_set_read_fn(png, &stream, ReadFromStream);
        RowAbove above;
        const bool decoded = info != nullptr && ReadPixels(png, info, stream.getLength(), bitmap, above);
        png_destroy_read_struct(&png, &info, nullptr);
        return decoded;
    }
};

}  // namespace

std::unique_ptr<SkImageDecoder> CreatePngDecoder() { return std::make_unique<PngDecoder>(); }
