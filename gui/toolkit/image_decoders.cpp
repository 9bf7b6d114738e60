#include "gui/toolkit/image_decoders.h"

#include <array>

#include "platform/graphics/jpeg_core.h"
#include "platform/runtime/pool.h"

namespace {

bool StartsLikeJpeg(SkStream& stream) {
    constexpr std::array<uint8_t, 3> kSignature = {0xFF, 0xD8, 0xFF};
    std::array<uint8_t, 3> start{};
    const bool complete = stream.read(start.data(), start.size()) == start.size();
    stream.rewind();
    return complete && start == kSignature;
}

}  // namespace

bool CJpegImageDecoder::onDecode(SkStream& stream, SkBitmap& bitmap) {
    PoolBuffer bytes = PoolBuffer::Allocate(stream.getLength());
    if (!bytes || stream.read(bytes.data(), bytes.size()) != bytes.size()) return false;
    const std::optional<JpegFile> file = JpegParseMarkers(bytes.Bytes(), JpegMarkerRules::kLenient);
    if (!file || !file->hasJfifHeader || file->restartInterval) return false;

    bitmap.setConfig(SkBitmap::kARGB_8888_Config, static_cast<int32_t>(file->width),
                     static_cast<int32_t>(file->height));
    if (!bitmap.allocPixels()) return false;
    const std::span pixels(bitmap.getPixels(), size_t{file->width} * file->height);
    JpegDecodeScan(*file, pixels, file->width);
    for (uint32_t& pixel : pixels) pixel |= 0xFF000000;
    bitmap.setIsOpaque(true);
    return true;
}

std::unique_ptr<SkImageDecoder> CreateImageDecoder(SkStream& stream) {
    if (auto decoder = SkImageDecoder::Factory(stream)) return decoder;
    if (StartsLikeJpeg(stream)) return std::make_unique<CJpegImageDecoder>();
    return CreateBmpDecoder();
}
