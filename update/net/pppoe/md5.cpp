#include "update/net/pppoe/md5.h"

#include <bit>

#include "platform/runtime/byte_reader.h"
#include "platform/runtime/pool.h"

namespace {

constexpr size_t kBlockSize = 64, kSteps = 64, kStepsInRound = 16;
constexpr uint8_t kFirstPadding = 0x80;

// The first 32 fraction bits of |sin(step + 1)|.
constexpr uint32_t kSines[kSteps] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391};
constexpr int kRotations[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

class Hasher {
public:
    ~Hasher() { WipeMemory(block_.data(), sizeof block_); }

    void Add(uint8_t byte) {
        uint32_t& word = block_[length_ % kBlockSize / sizeof word];
        word = word >> 8 | uint32_t{byte} << 24;
        if (++length_ % kBlockSize == 0) Compress();
    }

    Md5Digest Finish() {
        const uint64_t bits = length_ * 8;
        Add(kFirstPadding);
        while (length_ % kBlockSize != kBlockSize - sizeof bits) Add(0);
        for (const uint8_t byte : BytesOf(bits)) Add(byte);
        return std::bit_cast<Md5Digest>(state_);
    }

private:
    // The round's function of the three words, plus the word of the block that this step takes.
    uint32_t Mix(size_t step, uint32_t b, uint32_t c, uint32_t d) const {
        switch (step / kStepsInRound) {
        case 0: return ((b & c) | (~b & d)) + block_[step];
        case 1: return ((b & d) | (c & ~d)) + block_[(5 * step + 1) % block_.size()];
        case 2: return (b ^ c ^ d) + block_[(3 * step + 5) % block_.size()];
        default: return (c ^ (b | ~d)) + block_[7 * step % block_.size()];
        }
    }

    void Compress() {
        std::array<uint32_t, 4> words = state_;
        for (size_t step = 0; step < kSteps; ++step) {
            const auto [a, b, c, d] = words;
            const uint32_t sum = a + Mix(step, b, c, d) + kSines[step];
            words = {d, b + std::rotl(sum, kRotations[step / kStepsInRound][step % 4]), b, c};
        }
        for (size_t i = 0; i < state_.size(); ++i) state_[i] += words[i];
    }

    std::array<uint32_t, 4> state_ = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    std::array<uint32_t, kBlockSize / sizeof(uint32_t)> block_{};
    uint64_t length_ = 0;
};

}  // namespace

Md5Digest Md5(std::initializer_list<std::span<const uint8_t>> pieces) {
    Hasher hasher;
    for (const std::span<const uint8_t> piece : pieces) {
        for (const uint8_t byte : piece) hasher.Add(byte);
    }
    return hasher.Finish();
}
