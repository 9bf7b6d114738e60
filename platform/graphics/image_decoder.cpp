/*
 * Picks a decoder by the first bytes of a stream and hands over a bitmap only once decoding has
 * succeeded.
 */
#include "platform/graphics/image_decoder.h"

#include <string_view>

namespace {

bool StartsWith(SkStream& stream, std::string_view signature) {
    // Just holds the longest signature, the eight bytes of PNG. A shorter stream yields a shorter
    // string, which cannot match.
    char start[8];
    const size_t count = stream.read(start, signature.size());
    return stream.rewind() && std::string_view(start, count) == signature;
}

}  // namespace

std::unique_ptr<SkImageDecoder> SkImageDecoder::Factory(SkStream& stream) {
    if (StartsWith(stream, "\x89PNG\r\n\x1A\n")) return CreatePngDecoder();
    if (StartsWith(stream, "BM")) return CreateBmpDecoder();
    return nullptr;
}

bool SkImageDecoder::decode(SkStream& stream, SkBitmap& bitmap) {
    SkBitmap decoded;
    if (!onDecode(stream, decoded)) return false;
    bitmap = std::move(decoded);
    return true;
}
