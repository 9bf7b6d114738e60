// From a JPEG file's entropy-coded data to pixels.
#include "platform/graphics/jpeg_core.h"

#include <algorithm>

#include "platform/graphics/raster/pixel.h"

namespace {

constexpr size_t kBlockSide = 8;
using Block = std::array<int16_t, kBlockSide * kBlockSide>;

// Where each coefficient of the zigzag order lies in its block: along the diagonals, turning at every edge.
constexpr auto kZigzag = [] {
    std::array<uint8_t, kBlockSide * kBlockSide> order{};
    size_t next = 0;
    for (size_t diagonal = 0; diagonal < 2 * kBlockSide - 1; ++diagonal) {
        for (size_t step = 0; step <= diagonal; ++step) {
            const size_t row = diagonal % 2 != 0 ? step : diagonal - step;
            const size_t column = diagonal - row;
            if (row < kBlockSide && column < kBlockSide)
                order[next++] = static_cast<uint8_t>(row * kBlockSide + column);
        }
    }
    return order;
}();

class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> data) : data_(data) {}

    uint32_t Bit() {
        if (bitsLeft_ == 0) {
            byte_ = NextByte();
            bitsLeft_ = 8;
        }
        return byte_ >> --bitsLeft_ & 1;
    }

    // A number of `size` bits; one that starts with 0 is negative.
    int32_t Value(uint32_t size) {
        if (size == 0) return 0;
        int32_t value = 0;
        for (uint32_t i = 0; i < size; ++i) value = value * 2 + static_cast<int32_t>(Bit());
        return value >> (size - 1) != 0 ? value : value - (1 << size) + 1;
    }

    bool SkipRestartMarker() {
        constexpr uint8_t kRestartMask = 0xF8;
        constexpr uint8_t kRestart = 0xD0;
        if (data_.size() < 2 || data_[0] != kMarkerLead || (data_[1] & kRestartMask) != kRestart) return false;
        data_ = data_.subspan(2);
        bitsLeft_ = 0;
        return true;
    }

    // True once more bits were asked for than the file has.
    bool RanDry() const { return ranDry_; }

private:
    static constexpr uint8_t kMarkerLead = 0xFF;
    static constexpr uint8_t kEndOfImage = 0xD9;

    uint8_t Take() {
        ranDry_ = ranDry_ || data_.empty();
        if (ranDry_) return 0;
        const uint8_t byte = data_.front();
        data_ = data_.subspan(1);
        return byte;
    }

    uint8_t NextByte() {
        for (;;) {
            const uint8_t byte = Take();
            if (byte != kMarkerLead) return byte;
            const uint8_t marker = Take();
            if (marker == 0) return byte;
            if (marker == kEndOfImage) data_ = {};
        }
    }

    std::span<const uint8_t> data_;
    uint32_t byte_ = 0;
    uint32_t bitsLeft_ = 0;
    bool ranDry_ = false;
};

// Finds symbols by the code list's first code of each length: a length's codes are consecutive numbers.
class HuffmanDecoder {
public:
    explicit HuffmanDecoder(std::span<const uint8_t> table) {
        JpegHuffmanCodes codes;
        const size_t end = JpegBuildHuffmanCodes(codes, table);
        for (size_t entry = 0; entry < end; entry += 3) {
            const size_t index = entry / 3;
            CodesOfLength& length = lengths_[codes[entry] - 1];
            if (length.count++ == 0) {
                length.firstCode = codes[entry + 1];
                length.firstIndex = static_cast<uint16_t>(index);
            }
            symbols_[index] = static_cast<uint8_t>(codes[entry + 2]);
        }
    }

    // No match reads as symbol 0.
    uint8_t Read(BitReader& bits) const {
        uint32_t code = 0;
        for (const CodesOfLength& length : lengths_) {
            code = code * 2 + bits.Bit();
            // The list keeps codes in 16 bits, so a table with more codes than their lengths allow wraps round.
            const auto offset = static_cast<uint16_t>(code - length.firstCode);
            if (offset < length.count) return symbols_[length.firstIndex + offset];
        }
        return 0;
    }

private:
    struct CodesOfLength {
        uint16_t firstCode = 0;
        uint16_t firstIndex = 0;
        uint16_t count = 0;
    };

    std::array<CodesOfLength, kJpegHuffmanListEnd - 1> lengths_{};
    std::array<uint8_t, kJpegMaxHuffmanCodes> symbols_{};
};

struct ComponentDecoder {
    explicit ComponentDecoder(const JpegFile::ComponentTables& tables)
        : quantisation(tables.quantisation), dc(tables.dc), ac(tables.ac) {}

    std::span<const uint8_t> quantisation;
    HuffmanDecoder dc;
    HuffmanDecoder ac;
};

void DecodeBlock(BitReader& bits, const ComponentDecoder& tables, int16_t& predictor, Block& block) {
    block.fill(0);
    predictor = static_cast<int16_t>(predictor + bits.Value(tables.dc.Read(bits) & 0x0F));
    block[0] = static_cast<int16_t>(predictor * tables.quantisation[0]);
    for (size_t position = 1; position < block.size(); ++position) {
        const uint8_t symbol = tables.ac.Read(bits);
        if (symbol == 0) break;
        const int32_t value = bits.Value(symbol & 0x0F);
        position += symbol >> 4;
        if (position >= block.size()) break;
        block[kZigzag[position]] = static_cast<int16_t>(value * tables.quantisation[position]);
    }
    for (size_t row = 0; row < kBlockSide; ++row) JpegIdct1D(&block[row * kBlockSide], 1);
    for (size_t column = 0; column < kBlockSide; ++column) JpegIdct1D(&block[column], kBlockSide);
}

// The blocks that cover one square of the picture.
struct CodedUnit {
    size_t blocksAcross;  // of luminance: 1 or 2
    std::array<Block, 4> luminance{};
    Block cb{};
    Block cr{};

    size_t Side() const { return blocksAcross * kBlockSide; }

    uint32_t ColorAt(size_t x, size_t y) const {
        constexpr int32_t kLevelShift = 128;
        const Block& block = luminance[y / kBlockSide * blocksAcross + x / kBlockSide];
        const size_t shift = blocksAcross - 1;
        const size_t chroma = (y >> shift) * kBlockSide + (x >> shift);
        return YCbCrToRgb(block[y % kBlockSide * kBlockSide + x % kBlockSide] + kLevelShift, cb[chroma], cr[chroma]);
    }
};

}  // namespace

void JpegDecodeScan(const JpegFile& file, std::span<uint32_t> pixels, size_t rowLength) {
    if (rowLength == 0) return;
    const size_t rows = pixels.size() / rowLength;
    const size_t restartInterval = file.restartInterval.value_or(0);
    BitReader bits(file.entropyData);
    const ComponentDecoder luminance(file.tables[0]);
    const ComponentDecoder chrominance(file.tables[1]);
    std::array<int16_t, 3> predictors{};
    CodedUnit unit{file.subsampled ? 2u : 1u};
    size_t unitsDone = 0;
    for (size_t top = 0; top < std::min<size_t>(file.height, rows); top += unit.Side()) {
        for (size_t left = 0; left < file.width; left += unit.Side()) {
            if (bits.RanDry()) return;
            for (size_t i = 0; i < unit.blocksAcross * unit.blocksAcross; ++i)
                DecodeBlock(bits, luminance, predictors[0], unit.luminance[i]);
            DecodeBlock(bits, chrominance, predictors[1], unit.cb);
            DecodeBlock(bits, chrominance, predictors[2], unit.cr);
            for (size_t y = top; y < std::min(top + unit.Side(), rows); ++y) {
                for (size_t x = left; x < std::min(left + unit.Side(), rowLength); ++x)
                    pixels[y * rowLength + x] = unit.ColorAt(x - left, y - top);
            }
            if (restartInterval != 0 && ++unitsDone % restartInterval == 0 && bits.SkipRestartMarker()) predictors = {};
        }
    }
}

size_t JpegBuildHuffmanCodes(JpegHuffmanCodes& codes, std::span<const uint8_t> table) {
    constexpr size_t kCountsStart = 1;  // after the class and id
    constexpr size_t kSymbolsStart = kCountsStart + kJpegHuffmanListEnd - 1;
    size_t entry = 0;
    if (table.size() >= kSymbolsStart) {
        const std::span<const uint8_t> counts = table.subspan(kCountsStart, kSymbolsStart - kCountsStart);
        const std::span<const uint8_t> symbols =
            table.subspan(kSymbolsStart, std::min(table.size() - kSymbolsStart, kJpegMaxHuffmanCodes));
        size_t symbol = 0;
        uint32_t code = 0;
        for (size_t length = 1; length <= counts.size(); ++length, code *= 2) {
            for (size_t i = 0; i < counts[length - 1] && symbol < symbols.size(); ++i, ++code, ++symbol) {
                codes[entry++] = static_cast<uint16_t>(length);
                codes[entry++] = static_cast<uint16_t>(code);
                codes[entry++] = symbols[symbol];
            }
        }
    }
    codes[entry] = kJpegHuffmanListEnd;
    return entry;
}

// Splits into the even and the odd frequencies. Adding each odd coefficient to the one before it turns the odd half
// into a second four-point transform, whose results then need dividing by 2 cos((2n + 1) pi / 16). Each product is
// cut down to a whole number as it is made: the pixels stay within a few levels of an exact transform, as with other
// integer decoders.
void JpegIdct1D(int16_t* coefficients, size_t stride) {
    constexpr int kShift = 14;
    constexpr int64_t kCosQuarter = 11585;     // cos(pi / 4)
    constexpr int64_t kSmallRotation = 8867;   // sqrt(2) cos(3 pi / 8)
    constexpr int64_t kLargeRotation = 21407;  // sqrt(2) cos(pi / 8)
    constexpr std::array<int64_t, 4> kOddScale = {8352, 9852, 14745, 41990};
    const auto product = [](int64_t value, int64_t constant) { return value * constant >> kShift; };

    // sqrt(2) times the four-point transform, in which `a` has the weight 1 / sqrt(2).
    const auto fourPoint = [&](int64_t a, int64_t b, int64_t c, int64_t d) {
        const int64_t outer = product(b, kLargeRotation) + product(d, kSmallRotation);
        const int64_t inner = product(b, kSmallRotation) - product(d, kLargeRotation);
        return std::array{a + c + outer, a - c + inner, a - c - inner, a + c - outer};
    };
    const auto in = [&](size_t i) { return int64_t{coefficients[i * stride]}; };
    const auto even = fourPoint(in(0), in(2), in(4), in(6));
    const auto odd = fourPoint(product(in(1), 2 * kCosQuarter), in(1) + in(3), in(3) + in(5), in(5) + in(7));

    // Taking away the factor sqrt(2) and halving gives the transform's own scale.
    const auto out = [&](size_t i, int64_t sum) {
        coefficients[i * stride] = static_cast<int16_t>(product(sum, kCosQuarter) >> 1);
    };
    for (size_t n = 0; n < even.size(); ++n) {
        const int64_t scaled = product(odd[n], kOddScale[n]);
        out(n, even[n] + scaled);
        out(kBlockSide - 1 - n, even[n] - scaled);
    }
}

uint32_t YCbCrToRgb(int32_t y, int32_t cb, int32_t cr) {
    const auto channel = [y](int64_t chroma) {
        const auto value = static_cast<int16_t>((int64_t{y} * 16384 + chroma) >> 14);
        return static_cast<uint32_t>(std::clamp<int16_t>(value, 0, 255));
    };
    const int64_t blueInGreen = int64_t{cb} * 5638;
    return PackPixel(0, channel(int64_t{cr} * 23400), channel(-blueInGreen - int64_t{cr} * 11700),
                     channel(int64_t{cb} * 28190 + (blueInGreen >> 3)));
}
