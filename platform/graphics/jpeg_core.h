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
    struct ComponentTables {
        std::span<const uint8_t> quantisation;  // 64 entries in zigzag order
        // Huffman tables as the file holds them: class and id, the counts of codes of each length, the symbols
        std::span<const uint8_t> dc;
        std::span<const uint8_t> ac;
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

// A Huffman table's codes as (code length, code, symbol) triples, shortest codes first and each length in the order
// of its symbols, closed by the one entry kJpegHuffmanListEnd.
inline constexpr size_t kJpegMaxHuffmanCodes = 256;
inline constexpr uint16_t kJpegHuffmanListEnd = 17;  // longer than any code
using JpegHuffmanCodes = std::array<uint16_t, 3 * kJpegMaxHuffmanCodes + 1>;

// Gives each symbol of `table` (laid out as in JpegFile) its code, in the canonical way that encoders use. Codes whose
// symbols the table lacks are left out. Returns where the closing entry stands: three times the number of codes.
size_t JpegBuildHuffmanCodes(JpegHuffmanCodes& codes, std::span<const uint8_t> table);

// Decodes into rows of `rowLength` pixels 0x00RRGGBB, leaving out what does not fit: the buffer need not be padded.
// Damaged entropy data give a damaged picture, not a failure.
void JpegDecodeScan(const JpegFile& file, std::span<uint32_t> pixels, size_t rowLength);

// The in-place inverse DCT of eight coefficients that lie `stride` elements apart.
void JpegIdct1D(int16_t* coefficients, size_t stride);

// Returns 0x00RRGGBB. Cb and Cr are centred on 0.
uint32_t YCbCrToRgb(int32_t y, int32_t cb, int32_t cr);
