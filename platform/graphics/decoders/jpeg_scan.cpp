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

// The codes of one length are consecutive numbers, so the counts alone locate a symbol. No match reads as symbol 0.
uint8_t ReadSymbol(BitReader& bits, const JpegFile::HuffmanTable& table) {
    uint32_t offset = 0;  // from the first code of the current length
    size_t shorterCodes = 0;
    for (const uint8_t count : table.counts) {
        offset = offset * 2 + bits.Bit();
        if (offset < count) return table.symbols[shorterCodes + offset];
        offset -= count;
        shorterCodes += count;
    }
    return 0;
}

void DecodeBlock(BitReader& bits, const JpegFile::ComponentTables& tables, int16_t& predictor, Block& block) {
    block.fill(0);
    predictor = static_cast<int16_t>(predictor + bits.Value(ReadSymbol(bits, tables.dc) & 0x0F));
    block[0] = static_cast<int16_t>(predictor * tables.quantisation[0]);
    for (size_t position = 1; position < block.size(); ++position) {
        const uint8_t symbol = ReadSymbol(bits, tables.ac);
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
    std::array<int16_t, 3> predictors{};
    CodedUnit unit{file.subsampled ? 2u : 1u};
    size_t unitsDone = 0;
    for (size_t top = 0; top < std::min<size_t>(file.height, rows); top += unit.Side()) {
        for (size_t left = 0; left < file.width; left += unit.Side()) {
            if (bits.RanDry()) return;
            for (size_t i = 0; i < unit.blocksAcross * unit.blocksAcross; ++i)
                DecodeBlock(bits, file.tables[0], predictors[0], unit.luminance[i]);
            DecodeBlock(bits, file.tables[1], predictors[1], unit.cb);
            DecodeBlock(bits, file.tables[1], predictors[2], unit.cr);
            for (size_t y = top; y < std::min(top + unit.Side(), rows); ++y) {
                for (size_t x = left; x < std::min(left + unit.Side(), rowLength); ++x)
                    pixels[y * rowLength + x] = unit.ColorAt(x - left, y - top);
            }
            if (restartInterval != 0 && ++unitsDone % restartInterval == 0 && bits.SkipRestartMarker()) predictors = {};
        }
    }
}

// Splits into the even and the odd frequencies. Adding each odd coefficient to the one before it turns the odd half
// into a second four-point transform, whose results then need dividing by 2 cos((2n + 1) pi / 16).
void JpegIdct1D(int16_t* coefficients, size_t stride) {
    constexpr int kShift = 14;
    constexpr int64_t kCosQuarter = 11585;     // cos(pi / 4)
    constexpr int64_t kSmallRotation = 8867;   // sqrt(2) cos(3 pi / 8)
    constexpr int64_t kLargeRotation = 21407;  // sqrt(2) cos(pi / 8)
    constexpr std::array<int64_t, 4> kOddScale = {8352, 9852, 14745, 41990};
    constexpr int kGuardBits = 8;  // carried through the products so that only the outputs are rounded

    // sqrt(2) times the four-point transform, in which `a` has the weight 1 / sqrt(2).
    const auto fourPoint = [](int64_t a, int64_t b, int64_t c, int64_t d) {
        const int64_t outer = (b * kLargeRotation + d * kSmallRotation) >> kShift;
        const int64_t inner = (b * kSmallRotation - d * kLargeRotation) >> kShift;
        return std::array{a + c + outer, a - c + inner, a - c - inner, a + c - outer};
    };
    const auto in = [&](size_t i) { return int64_t{coefficients[i * stride]} * (1 << kGuardBits); };
    const auto even = fourPoint(in(0), in(2), in(4), in(6));
    const auto odd = fourPoint(in(1) * 2 * kCosQuarter >> kShift, in(1) + in(3), in(3) + in(5), in(5) + in(7));

    const auto out = [&](size_t i, int64_t sum) {
        constexpr int kOutputShift = kShift + kGuardBits + 1;
        coefficients[i * stride] =
            static_cast<int16_t>((sum * kCosQuarter + (1 << (kOutputShift - 1))) >> kOutputShift);
    };
    for (size_t n = 0; n < even.size(); ++n) {
        const int64_t scaled = odd[n] * kOddScale[n] >> kShift;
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
