// Baseline JPEG decoding (three components, 4:4:4 or 4:2:0) for the POST logo and for the toolkit's pictures.
// Nothing is read outside the given bytes or written outside the given pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

enum class JpegMarkerRules {
    kStrict,   // a known marker must stand wherever a segment ends
    kLenient,  // stray bytes and unknown segments are passed over
};

// A file whose headers have been checked. The spans point into its bytes.
struct JpegFile {
    struct HuffmanTable {
        std::span<const uint8_t> counts;  // codes of each length from 1 to 16
        std::span<const uint8_t> symbols;
    };
    struct ComponentTables {
        std::span<const uint8_t> quantisation;  // 64 entries in zigzag order
        HuffmanTable dc;
        HuffmanTable ac;
    };

    uint32_t width = 0;  // neither is 0
    uint32_t height = 0;
    bool subsampled = false;  // 4:2:0
    bool hasJfifHeader = false;
    std::optional<uint16_t> restartInterval;  // present when the file has such a segment
    std::array<ComponentTables, 2> tables;    // luminance, chrominance
    std::span<const uint8_t> entropyData;

    // The size rounded up to multiples of 16.
    uint32_t PaddedWidth() const { return (width + 15) & ~15u; }
    uint32_t PaddedHeight() const { return (height + 15) & ~15u; }
};

// Walks the segments up to the scan. Refuses all but a baseline frame of a supported sampling with exactly the two
// 8-bit quantisation tables and the four Huffman tables.
// Bytes are read in order and never past the end-of-image marker, so a caller who does not know the file's size may
// give an upper limit.
std::optional<JpegFile> JpegParseMarkers(std::span<const uint8_t> bytes, JpegMarkerRules rules);

// Decodes into rows of `rowLength` pixels 0x00RRGGBB, leaving out what does not fit: the buffer need not be padded.
// Damaged entropy data give a damaged picture, not a failure.
void JpegDecodeScan(const JpegFile& file, std::span<uint32_t> pixels, size_t rowLength);

// The in-place inverse DCT of eight coefficients that lie `stride` elements apart.
void JpegIdct1D(int16_t* coefficients, size_t stride);

// Returns 0x00RRGGBB. Cb and Cr are centred on 0.
uint32_t YCbCrToRgb(int32_t y, int32_t cb, int32_t cr);
