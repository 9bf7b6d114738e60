#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "platform/graphics/image_decoder.h"
#include "platform/graphics/jpeg_core.h"
#include "tests/sim/firmware/checksums.h"
#include "tests/sim/machine.h"

namespace {

using sim::Bytes;
using Pixels = std::vector<uint32_t>;

Bytes operator+(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

Bytes Little(size_t value, size_t size) { return Bytes(BytesOf(value).begin(), BytesOf(value).begin() + size); }

Bytes Big(size_t value, size_t size) {
    Bytes bytes = Little(value, size);
    std::ranges::reverse(bytes);
    return bytes;
}

// Every prefix of the file, and the file with each byte changed in turn.
std::vector<Bytes> Damaged(const Bytes& file) {
    std::vector<Bytes> files;
    for (size_t i = 0; i < file.size(); ++i) {
        files.emplace_back(file.begin(), file.begin() + i);
        for (const uint8_t value : {0x00, 0x3F, 0xFF}) files.emplace_back(file)[i] = value;
    }
    return files;
}

class DecoderTest : public MachineTest {
protected:
    DecoderTest() { machine.PowerOn(Boot::FirmwareOnly); }

    // Empty for a failure.
    Pixels Decode(const Bytes& file) {
        SkMemoryStream stream(file);
        SkBitmap bitmap;
        const auto decoder = SkImageDecoder::Factory(stream);
        if (!decoder || !decoder->decode(stream, bitmap)) return {};
        opaque = bitmap.isOpaque();
        return Pixels(bitmap.getPixels(), bitmap.getAddr32(0, bitmap.height()));
    }

    bool opaque = false;
};

Bytes Chunk(std::string_view type, const Bytes& data) {
    const Bytes body = Bytes(type.begin(), type.end()) + data;
    return Big(data.size(), 4) + body + Big(sim::Crc32(body), 4);
}

enum PngColor : uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kRgba = 6 };

Bytes Png(size_t width, size_t height, uint8_t depth, PngColor color, const Bytes& rows, const Bytes& chunks = {},
          bool interlaced = false) {
    const Bytes stored =
        Bytes{0x78, 0x01, 0x01} + Little(rows.size(), 2) + Little(~rows.size(), 2) + rows + Big(sim::Adler32(rows), 4);
    return Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'} +
           Chunk("IHDR", Big(width, 4) + Big(height, 4) + Bytes{depth, color, 0, 0, interlaced}) + chunks +
           Chunk("IDAT", stored) + Chunk("IEND", {});
}

TEST_F(DecoderTest, EveryKindOfPngBecomesPremultipliedPixels) {
    EXPECT_EQ(Decode(Png(2, 1, 8, kRgba, {0, 255, 0, 0, 128, 1, 2, 3, 255})), (Pixels{0x80800000, 0xFF010203}));
    EXPECT_FALSE(opaque);
    EXPECT_EQ(Decode(Png(1, 1, 16, kRgb, {0, 1, 9, 2, 9, 3, 9}, Chunk("tEXt", {'a', 0, 'b'}))), Pixels{0xFF010203});
    EXPECT_TRUE(opaque);
    EXPECT_EQ(Decode(Png(2, 1, 1, kGrey, {0, 0x40})), (Pixels{0xFF000000, 0xFFFFFFFF}));
    EXPECT_EQ(Decode(Png(2, 1, 4, kPalette, {0, 0x01}, Chunk("PLTE", {9, 9, 9, 4, 5, 6}) + Chunk("tRNS", {0}))),
              (Pixels{0, 0xFF040506}));
    EXPECT_EQ(Decode(Png(2, 2, 8, kGrey, {0, 1, 0, 2, 0, 3, 4}, {}, true)),
              (Pixels{0xFF010101, 0xFF020202, 0xFF030303, 0xFF040404}));
}

TEST_F(DecoderTest, PaletteIndicesBecomeThePixelsOfTheirEntries) {
    const Bytes palette = Chunk("PLTE", {10, 20, 30, 200, 100, 50}) + Chunk("tRNS", {128});
    // Two bits an index, three pixels to a row; the third index is past the palette.
    EXPECT_EQ(Decode(Png(3, 2, 2, kPalette, {0, 0b00'01'10'00, 0, 0b01'01'00'00}, palette)),
              (Pixels{0x80050A0F, 0xFFC86432, 0xFF000000, 0xFFC86432, 0xFFC86432, 0x80050A0F}));
    EXPECT_FALSE(opaque);
    EXPECT_EQ(Decode(Png(2, 1, 8, kPalette, {0, 1, 1}, palette)), (Pixels{0xFFC86432, 0xFFC86432}));
    EXPECT_TRUE(opaque);
    EXPECT_EQ(Decode(Png(2, 2, 8, kPalette, {0, 0, 0, 1, 0, 1, 0}, palette, true)),
              (Pixels{0x80050A0F, 0xFFC86432, 0xFFC86432, 0x80050A0F}));
}

TEST_F(DecoderTest, RepeatedPaletteRowsKeepTheirOwnPixels) {
    const Bytes palette = Chunk("PLTE", {10, 20, 30, 200, 100, 50}) + Chunk("tRNS", {128});
    const uint32_t o = 0x80050A0F, x = 0xFFC86432;
    // Nine indices a row: a row may match the one above in its first eight and differ only in the last.
    const Bytes rows = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1,   // o o o o o o o o x
                        0, 0, 0, 0, 0, 0, 0, 0, 0, 1,   // the same
                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // o o o o o o o o o
                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // the same
                        0, 1, 0, 0, 0, 0, 0, 0, 0, 0};  // x o o o o o o o o
    const Pixels expected = {o, o, o, o, o, o, o, o, x, o, o, o, o, o, o, o, o, x, o, o, o, o, o,
                             o, o, o, o, o, o, o, o, o, o, o, o, o, x, o, o, o, o, o, o, o, o};
    EXPECT_EQ(Decode(Png(9, 5, 8, kPalette, rows, palette)), expected);
    // Two bits an index: the rows are alike in their first byte and differ in their second.
    EXPECT_EQ(Decode(Png(5, 3, 2, kPalette, {0, 0x40, 0, 0, 0x40, 0x40, 0, 0x40, 0}, palette)),
              (Pixels{x, o, o, o, o, x, o, o, o, x, x, o, o, o, o}));
}

Bytes Bmp(int32_t width, int32_t height, size_t depth, const Bytes& palette, const Bytes& rows,
          size_t compression = 0) {
    return Bytes{'B', 'M'} + Bytes(8) + Little(54 + palette.size(), 4) + Little(40, 4) + Little(width, 4) +
           Little(height, 4) + Little(1, 2) + Little(depth, 2) + Little(compression, 4) + Bytes(12) +
           Little(palette.size() / 4, 4) + Bytes(4) + palette + rows;
}

TEST_F(DecoderTest, BmpRowsArePaddedAndRunEitherWay) {
    const Bytes palette = {1, 2, 3, 0, 4, 5, 6, 0};
    const Bytes rows = {1, 2, 3, 0, 4, 5, 6, 0};
    EXPECT_EQ(Decode(Bmp(1, 2, 24, {}, rows)), (Pixels{0xFF060504, 0xFF030201}));
    EXPECT_EQ(Decode(Bmp(1, -2, 32, {}, rows)), (Pixels{0xFF030201, 0xFF060504}));
    EXPECT_EQ(Decode(Bmp(2, 1, 1, palette, {0x80, 0, 0, 0})), (Pixels{0xFF060504, 0xFF030201}));
    EXPECT_EQ(Decode(Bmp(2, 1, 4, palette, {0x1F, 0, 0, 0})), (Pixels{0xFF060504, 0xFF000000}));
    EXPECT_EQ(Decode(Bmp(2, 1, 8, palette, {0, 1, 0, 0}, 1)), Pixels{});
}

TEST_F(DecoderTest, DamagedPicturesFailWithoutHarm) {
    const Bytes png = Png(2, 1, 8, kRgba, Bytes(9));
    for (const Bytes& file : Damaged(png)) {
        const Pixels pixels = Decode(file);
        EXPECT_TRUE(pixels.empty() || pixels == Pixels(2));
    }
    for (const Bytes& file : Damaged(Bmp(2, 2, 8, Bytes(8), Bytes(8)))) EXPECT_LE(Decode(file).size(), 4u);
    // Their pixels are not cleared before the rows arrive, so a picture that ends early must come to nothing.
    EXPECT_EQ(Decode(Png(2, 2, 8, kRgba, Bytes(9))), Pixels{});
    EXPECT_EQ(Decode(Png(2, 2, 8, kPalette, {0, 1, 1}, Chunk("PLTE", {1, 2, 3, 4, 5, 6}))), Pixels{});
    EXPECT_EQ(Decode(Png(16000, 16000, 8, kRgba, Bytes(9))), Pixels{});
    EXPECT_EQ(Decode(Bmp(1, INT32_MIN, 24, {}, Bytes(4))), Pixels{});
}

// A JPEG encoder straight from the definition of the transform, with codes of fixed length and no quantisation.
class JpegEncoder {
public:
    static double Luminance(int x, int y) {
        return 128 + 40 * std::sin(x * 0.9) + 30 * std::cos(y * 1.7 + x * x * 0.1);
    }
    static double BlueDifference(int x, int) { return x - 20; }
    static double RedDifference(int, int y) { return 20 - 2 * y; }

    static Bytes Segment(uint8_t marker, const Bytes& payload) {
        return Bytes{0xFF, marker} + Big(payload.size() + 2, 2) + payload;
    }

    Bytes Encode(int width, int height, int scale, size_t restartInterval = 0, const Bytes& extra = {}) {
        size_t units = 0;
        for (int top = 0; top < height; top += 8 * scale) {
            for (int left = 0; left < width; left += 8 * scale, ++units) {
                if (restartInterval != 0 && units != 0 && units % restartInterval == 0)
                    Marker(0xD0 + (units / restartInterval - 1) % 8);
                for (int i = 0; i < scale * scale; ++i)
                    Block(0, [&](int x, int y) { return Luminance(left + i % 2 * 8 + x, top + i / 2 * 8 + y) - 128; });
                Block(1, [&](int x, int y) { return BlueDifference(left + x * scale, top + y * scale); });
                Block(2, [&](int x, int y) { return RedDifference(left + x * scale, top + y * scale); });
            }
        }
        Marker(0xD9);
        const auto sampling = static_cast<uint8_t>(scale * 0x11);
        return Bytes{0xFF, 0xD8} + extra + Segment(0xDB, Bytes{0} + Bytes(64, 1) + Bytes{1} + Bytes(64, 1)) +
               Segment(0xC0,
                       Bytes{8} + Big(height, 2) + Big(width, 2) + Bytes{3, 1, sampling, 0, 2, 0x11, 1, 3, 0x11, 1}) +
               Segment(0xC4, Table(0x00) + Table(0x10)) + Segment(0xC4, Table(0x01) + Table(0x11)) +
               (restartInterval != 0 ? Segment(0xDD, Big(restartInterval, 2)) : Bytes{}) +
               Segment(0xDA, {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0}) + data_;
    }

private:
    // Symbol 0 has the code 0; any other symbol n has the ten bits 511 + n.
    static Bytes Table(uint8_t id) {
        Bytes table = Bytes{id, 1} + Bytes(8) + Bytes{255} + Bytes(6);
        for (int symbol = 0; symbol < 256; ++symbol) table.push_back(static_cast<uint8_t>(symbol));
        return table;
    }

    void Bits(uint32_t value, int count) {
        while (count-- > 0) {
            byte_ = byte_ << 1 | (value >> count & 1);
            if (byte_ < 0x100) continue;
            data_ = data_ + (byte_ == 0x1FF ? Bytes{0xFF, 0} : Little(byte_, 1));
            byte_ = 1;
        }
    }

    void Marker(size_t code) {
        while (byte_ != 1) Bits(1, 1);
        data_ = data_ + Big(0xFF00 | code, 2);
        predictors_ = {};
    }

    void Value(int value, int zerosBefore = 0) {
        for (; zerosBefore > 15; zerosBefore -= 16) Value(0, 15);
        const int size = static_cast<int>(std::bit_width(static_cast<uint32_t>(std::abs(value))));
        const int symbol = zerosBefore << 4 | size;
        Bits(symbol == 0 ? 0 : 511 + symbol, symbol == 0 ? 1 : 10);
        Bits(value < 0 ? value - 1 : value, size);
    }

    void Block(size_t component, auto sample) {
        const auto basis = [](int frequency, int i) {
            return (frequency == 0 ? std::sqrt(0.125) : 0.5) *
                   std::cos((2 * i + 1) * frequency * std::numbers::pi / 16);
        };
        int zeros = 0;
        for (int u = 0, v = 0; v < 8 && u < 8;) {
            double sum = 0;
            for (int i = 0; i < 64; ++i) sum += sample(i % 8, i / 8) * basis(u, i % 8) * basis(v, i / 8);
            const int coefficient = static_cast<int>(std::lround(sum));
            if (u + v == 0) {
                Value(coefficient - std::exchange(predictors_[component], coefficient));
            } else if (coefficient != 0) {
                Value(coefficient, std::exchange(zeros, 0));
            } else {
                ++zeros;
            }
            // Up and to the right on even diagonals, down and to the left on odd ones.
            int& rising = (u + v) % 2 == 0 ? u : v;
            int& falling = (u + v) % 2 == 0 ? v : u;
            if (rising == 7) {
                ++falling;
            } else {
                ++rising;
                falling = std::max(falling - 1, 0);
            }
        }
        if (zeros != 0) Value(0);
    }

    Bytes data_;
    uint32_t byte_ = 1;  // the bits so far, behind a leading 1
    std::array<int, 3> predictors_{};
};

TEST(JpegTest, PicturesComeBackAsTheyWereEncoded) {
    constexpr int kWidth = 35;
    constexpr int kHeight = 19;
    for (const auto& [scale, restartInterval] : {std::pair{1, 0}, {2, 0}, {1, 2}, {2, 1}}) {
        const Bytes bytes = JpegEncoder().Encode(kWidth, kHeight, scale, restartInterval);
        const auto file = JpegParseMarkers(bytes, JpegMarkerRules::kStrict);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->PaddedWidth(), 48u);
        Pixels pixels(kWidth * kHeight);
        JpegDecodeScan(*file, pixels, kWidth);

        double worst = 0;
        for (int i = 0; i < kWidth * kHeight; ++i) {
            const int x = i % kWidth;
            const int y = i / kWidth;
            const double luminance = JpegEncoder::Luminance(x, y);
            worst = std::max(
                {worst, std::abs(luminance + 1.428 * JpegEncoder::RedDifference(x, y - y % scale) - (pixels[i] >> 16)),
                 std::abs(luminance + 1.764 * JpegEncoder::BlueDifference(x - x % scale, y) - (pixels[i] & 0xFF))});
        }
        // The inverse transform cuts each of its products to a whole number, and the cuts of the row pass add up in
        // the column pass: this picture comes back within 8.7 levels, where an exact transform stays within 4.
        EXPECT_LT(worst, 9) << "scale " << scale << ", restart interval " << restartInterval;
    }
    EXPECT_EQ(YCbCrToRgb(128, 0, 0), 0x808080u);
    EXPECT_EQ(YCbCrToRgb(255, -128, 127), 0xFFD01Du);
}

TEST(JpegTest, HuffmanCodesAreNumberedFromTheShortest) {
    // The luminance DC table that encoders commonly use.
    const Bytes counts = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    Bytes table = Bytes{0x00} + counts;
    for (uint8_t symbol = 0; symbol < 12; ++symbol) table.push_back(symbol);
    const std::vector<std::array<uint16_t, 3>> expected = {
        {2, 0b00, 0},   {3, 0b010, 1},   {3, 0b011, 2},    {3, 0b100, 3},     {3, 0b101, 4},       {3, 0b110, 5},
        {4, 0b1110, 6}, {5, 0b11110, 7}, {6, 0b111110, 8}, {7, 0b1111110, 9}, {8, 0b11111110, 10}, {9, 0b111111110, 11},
    };

    JpegHuffmanCodes codes;
    ASSERT_EQ(JpegBuildHuffmanCodes(codes, table), 3 * expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((std::array{codes[3 * i], codes[3 * i + 1], codes[3 * i + 2]}), expected[i]) << "code " << i;
    }
    EXPECT_EQ(codes[3 * expected.size()], kJpegHuffmanListEnd);

    // Codes whose symbols are missing are left out, and so is a table without all its counts.
    table.resize(table.size() - 2);
    EXPECT_EQ(JpegBuildHuffmanCodes(codes, table), 3 * (expected.size() - 2));
    EXPECT_EQ(JpegBuildHuffmanCodes(codes, Bytes{0x00, 1, 1}), 0u);
    EXPECT_EQ(codes[0], kJpegHuffmanListEnd);
}

TEST(JpegTest, TheInverseTransformCutsEachProductDown) {
    using Row = std::array<int16_t, 8>;
    const std::pair<Row, Row> cases[] = {
        {{64}, {22, 22, 22, 22, 22, 22, 22, 22}},  // 22.6 exactly
        {{-64}, {-23, -23, -23, -23, -23, -23, -23, -23}},
        {{0, 100}, {48, 41, 27, 9, -10, -28, -42, -49}},  // 49.0, 41.6, 27.8 and 9.8, then the same below 0
        {{-50, 30, -20, 10, 0, 5, 0, -3}, {-8, -13, -12, -5, -12, -17, -32, -48}},
    };
    for (const auto& [coefficients, expected] : cases) {
        Row row = coefficients;
        JpegIdct1D(row.data(), 1);
        EXPECT_EQ(row, expected);

        // Every eighth element of a block, as for its columns.
        std::array<int16_t, 64> block{};
        for (size_t i = 0; i < 8; ++i) block[8 * i] = coefficients[i];
        JpegIdct1D(block.data(), 8);
        for (size_t i = 0; i < block.size(); ++i) EXPECT_EQ(block[i], i % 8 == 0 ? expected[i / 8] : 0) << i;
    }
}

TEST(JpegTest, SegmentsAreSkippedByLengthAndJudgedByTheRules) {
    const auto parse = [](const Bytes& extra, JpegMarkerRules rules) {
        return JpegParseMarkers(JpegEncoder().Encode(8, 8, 1, 0, extra), rules).has_value();
    };
    EXPECT_TRUE(parse(JpegEncoder::Segment(0xE1, JpegEncoder().Encode(8, 8, 1)), JpegMarkerRules::kStrict));
    EXPECT_TRUE(parse({0x55}, JpegMarkerRules::kLenient));
    EXPECT_FALSE(parse({0x55}, JpegMarkerRules::kStrict));
    EXPECT_FALSE(parse(JpegEncoder::Segment(0xC2, Bytes(15)), JpegMarkerRules::kLenient));
    EXPECT_FALSE(parse(JpegEncoder::Segment(0xDB, Bytes(65)), JpegMarkerRules::kLenient));
    EXPECT_FALSE(JpegParseMarkers(JpegEncoder().Encode(8, 8, 3), JpegMarkerRules::kLenient));
}

// The sanitizers are the judge here.
TEST(JpegTest, DamagedFilesStayInsideTheirBuffers) {
    size_t decoded = 0;
    for (const Bytes& bytes : Damaged(JpegEncoder().Encode(9, 9, 2))) {
        const auto file = JpegParseMarkers(bytes, JpegMarkerRules::kLenient);
        if (!file) continue;
        Pixels pixels(9 * 9);
        JpegDecodeScan(*file, pixels, 9);
        ++decoded;
    }
    EXPECT_GT(decoded, 100u);
}

}  // namespace
