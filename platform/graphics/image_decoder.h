// Turns an encoded picture into a bitmap. The kit decodes PNG and BMP; a damaged picture is a failed decode.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/stream.h"

class SkImageDecoder {
public:
    enum Format { kBMP_Format = 1, kJPEG_Format = 4, kPNG_Format = 5 };

    // Offers the stream to the kit's decoders, PNG and then BMP, rewinding it after each. Null when neither knows it.
    static std::unique_ptr<SkImageDecoder> Factory(SkStream& stream);

    virtual ~SkImageDecoder() = default;
    virtual Format getFormat() const = 0;

    // Decodes from the stream's position into 32-bit pixels. On failure the bitmap is left as it was.
    bool decode(SkStream& stream, SkBitmap& bitmap);

protected:
    virtual bool onDecode(SkStream& stream, SkBitmap& bitmap) = 0;
};

std::unique_ptr<SkImageDecoder> CreatePngDecoder();
// For uncompressed pictures of 1, 4, 8, 24 or 32 bits a pixel.
std::unique_ptr<SkImageDecoder> CreateBmpDecoder();
