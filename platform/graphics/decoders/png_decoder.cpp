#include <png.h>

#include "platform/graphics/image_decoder.h"
#include "platform/graphics/raster/pixel.h"

namespace {

// Deflate cannot pack tighter than this, so a header that promises more is lying and gets no memory.
constexpr uint64_t kMaxCompressionRatio = 1032;

void ReadFromStream(png_structp png, png_bytep buffer, size_t size) {
    if (static_cast<SkStream*>(png_get_io_ptr(png))->read(buffer, size) != size) png_error(png, "cut short");
}

// libpng leaves this function by longjmp when the picture is damaged: nothing in it may need a destructor.
bool ReadPixels(png_structp png, png_infop info, size_t fileSize, SkBitmap& bitmap) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_user_limits(png, SkBitmap::kMaxSide, SkBitmap::kMaxSide);
    png_read_info(png, info);
    const uint32_t height = png_get_image_height(png, info);
    if (uint64_t{png_get_rowbytes(png, info)} * height > fileSize * kMaxCompressionRatio) return false;

    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, kOpaque, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    bitmap.setConfig(SkBitmap::kARGB_8888_Config, static_cast<int32_t>(png_get_image_width(png, info)),
                     static_cast<int32_t>(height));
    if (png_get_rowbytes(png, info) != bitmap.rowBytes() || !bitmap.allocPixels()) return false;
    for (int pass = 0; pass < passes; ++pass) {
        for (int32_t y = 0; y < bitmap.height(); ++y)
            png_read_row(png, reinterpret_cast<png_bytep>(bitmap.getAddr32(0, y)), nullptr);
    }
    return true;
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

class PngDecoder final : public SkImageDecoder {
public:
    Format getFormat() const override { return kPNG_Format; }

protected:
    bool onDecode(SkStream& stream, SkBitmap& bitmap) override {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png == nullptr) return false;
        png_infop info = png_create_info_struct(png);
        png_set_read_fn(png, &stream, ReadFromStream);
        const bool decoded = info != nullptr && ReadPixels(png, info, stream.getLength(), bitmap);
        png_destroy_read_struct(&png, &info, nullptr);
        if (decoded) PremultiplyPixels(bitmap);
        return decoded;
    }
};

}  // namespace

std::unique_ptr<SkImageDecoder> CreatePngDecoder() { return std::make_unique<PngDecoder>(); }
