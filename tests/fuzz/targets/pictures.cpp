// Pictures from a drive or from the board's volume: BMP, PNG and JPEG, through the kit and through the POST logo.
#include "engine/boot/post/logo_decoders.h"
#include "platform/graphics/image_decoder.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/sim/devices/post_devices.h"

namespace {

using fuzz::Bytes;

// Takes ownership of the decoder, which is freed on return; a null one means there is nothing to
// decode. The stream is made here, so each decoder starts at the first byte. The result is
// dropped, as input that fails to decode is an ordinary outcome.
void DecodeWith(std::unique_ptr<SkImageDecoder> decoder, std::span<const uint8_t> input) {
    SkMemoryStream stream(input);
    SkBitmap bitmap;
    if (decoder) decoder->decode(stream, bitmap);
}

// The kit chooses the decoder by the bytes, as the toolkit's image controls do.
void DecodeByContents(std::span<const uint8_t> input) {
    // This stream serves only the choice: DecodeWith opens another over the same bytes, so what
    // Factory reads does not shift the decoding.
    SkMemoryStream stream(input);
    DecodeWith(SkImageDecoder::Factory(stream), input);
}

void RunBmp(sim::Machine&, std::span<const uint8_t> input) {
    DecodeWith(CreateBmpDecoder(), input);
    BltImage image;
    ConvertBmpToBlt(input, image);
}

void RunPng(sim::Machine&, std::span<const uint8_t> input) {
    DecodeWith(CreatePngDecoder(), input);
    DecodeByContents(input);
}

void RunJpeg(sim::Machine&, std::span<const uint8_t> input) {
    BltImage image;
    DecodeJpegLogo(input, image);
    // Gets the image as DecodeJpegLogo left it, not an empty one.
    DecodeLogo(input, image);
}

// A small picture with a gradient, so that every colour channel varies.
Bytes Portable(int width, int height) {
    // A binary PPM: for 17 by 9 the header takes 12 bytes, and 17 * 9 * 3 = 459 bytes of samples
    // follow.
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    Bytes picture(header.begin(), header.end());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Dividing by the full side keeps values within a byte: at width 17 the last column
            // gives 16 * 255 / 17 = 240.
            for (const int value : {x * 255 / width, y * 255 / height, (x ^ y) & 0xFF}) picture.push_back(value);
        }
    }
    return picture;
}

std::vector<Bytes> HostPictures(std::initializer_list<const char*> commands) {
    std::vector<Bytes> pictures;
    for (const char* command : commands) {
        // Neither width is a multiple of four, so BMP rows need padding: 17 pixels of 24 bits take
        // 51 bytes, stored as 52.
        for (const auto& [width, height] : {std::pair{17, 9}, {3, 40}}) {
            Bytes picture = fuzz::HostOutput(command, Portable(width, height));
            // A command without output adds no seed.
            if (!picture.empty()) pictures.push_back(std::move(picture));
        }
    }
    return pictures;
}

std::vector<Bytes> BmpSeeds() {
    std::vector<Bytes> seeds = HostPictures({"ppmtobmp -bpp 24", "ppmtobmp -bpp 8", "pnmquant 2 | ppmtobmp -bpp 1"});
    // Needs no host command, so the list is never empty.
    seeds.push_back(sim::PlainBmp(5, 3, 0x00336699));
    return seeds;
}

std::vector<Bytes> PngSeeds() {
    return HostPictures({"pnmtopng", "pnmtopng -interlace", "pnmquant 16 | pnmtopng", "ppmtopgm | pnmtopng"});
}

std::vector<Bytes> JpegSeeds() {
    // The second command keeps colour at full resolution, and the third adds restart markers.
    return HostPictures({"pnmtojpeg", "pnmtojpeg -sample=1x1,1x1,1x1", "pnmtojpeg -restart=1"});
}

const fuzz::Registration bmp({"bmp", sim::Boot::FirmwareOnly, RunBmp, BmpSeeds});
const fuzz::Registration png({"png", sim::Boot::FirmwareOnly, RunPng, PngSeeds});
const fuzz::Registration jpeg({"jpeg", sim::Boot::FirmwareOnly, RunJpeg, JpegSeeds});

}  // namespace
