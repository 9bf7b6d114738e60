// Chooses the decoder for a picture. PNG and BMP are the 2D kit's; baseline JPEG is added here.
#pragma once

#include <memory>

#include "platform/graphics/image_decoder.h"

// Takes JFIF files of 4:4:4 or 4:2:0 sampling, without restart intervals.
class CJpegImageDecoder final : public SkImageDecoder {
public:
    Format getFormat() const override { return kJPEG_Format; }

protected:
    bool onDecode(SkStream& stream, SkBitmap& bitmap) override;
};

// Leaves the stream at its start. Data of no known format gets the BMP decoder, which then refuses it.
std::unique_ptr<SkImageDecoder> CreateImageDecoder(SkStream& stream);
