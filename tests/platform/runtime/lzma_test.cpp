#include "platform/runtime/lzma.h"

#include <random>

#include "tests/sim/firmware_images.h"
#include "tests/sim/machine.h"

namespace {

using sim::Bytes;

// Noise, runs and repeats at every distance, so that each kind of symbol occurs.
Bytes Sample(size_t size) {
    std::mt19937 random(7);
    Bytes data{1};
    while (data.size() < size) {
        const size_t distance = 1 + random() % std::min<size_t>(data.size(), size_t{1} << random() % 18);
        const bool noise = random() % 3 == 0;
        for (size_t count = 1 + random() % (noise ? 8 : 300); count > 0; --count) {
            data.push_back(noise || random() % 40 == 0 ? random() : data[data.size() - distance]);
        }
    }
    return data;
}

class LzmaTest : public MachineTest {
protected:
    LzmaTest() { machine.PowerOn(Boot::FirmwareOnly); }
    PoolBuffer unpacked;
};

TEST_F(LzmaTest, UnpacksWhatXzPacked) {
    for (const char* options : {"-0", "-6", "--lzma1=lc=0,lp=2,pb=0", "--lzma1=lc=4,lp=0,pb=4"}) {
        for (const Bytes& data : {Bytes{}, Bytes{42}, Sample(300'000)}) {
            ASSERT_EQ(LzmaDecompress(sim::LzmaCompress(data, options), unpacked), EFI_SUCCESS) << options;
            EXPECT_TRUE(std::ranges::equal(unpacked, data)) << options << ", " << data.size() << " bytes";
        }
    }
}

TEST_F(LzmaTest, RefusesShortStreamsWrongSizesAndBadProperties) {
    const Bytes stream = sim::LzmaCompress(Sample(2000));
    for (const size_t length : {size_t{0}, size_t{13}, stream.size() / 2}) {
        EXPECT_EQ(LzmaDecompress(std::span(stream).first(length), unpacked), EFI_INVALID_PARAMETER) << length;
    }
    const auto changed = [&](size_t offset, uint8_t value) {
        Bytes copy = stream;
        copy[offset] = value;
        return LzmaDecompress(copy, unpacked);
    };
    EXPECT_EQ(changed(0, 225), EFI_INVALID_PARAMETER);
    EXPECT_EQ(changed(7, 1), EFI_INVALID_PARAMETER);
    machine.pool.FailLargerThan(1 << 20);
    EXPECT_EQ(changed(8, 0xFF), EFI_OUT_OF_RESOURCES);
}

}  // namespace
