#include "platform/runtime/sha256.h"

#include <bit>
#include <cstddef>

namespace {

using State = std::array<uint32_t, 8>;
using Block = std::array<uint32_t, 16>;

constexpr size_t kBlockSize = sizeof(Block);
constexpr State kInitialState = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                 0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};
constexpr uint32_t kRoundConstants[] = {
    0x428A2F98, 0x71374491, 0xB5C0FBCF, 0xE9B5DBA5, 0x3956C25B, 0x59F111F1, 0x923F82A4, 0xAB1C5ED5,
    0xD807AA98, 0x12835B01, 0x243185BE, 0x550C7DC3, 0x72BE5D74, 0x80DEB1FE, 0x9BDC06A7, 0xC19BF174,
    0xE49B69C1, 0xEFBE4786, 0x0FC19DC6, 0x240CA1CC, 0x2DE92C6F, 0x4A7484AA, 0x5CB0A9DC, 0x76F988DA,
    0x983E5152, 0xA831C66D, 0xB00327C8, 0xBF597FC7, 0xC6E00BF3, 0xD5A79147, 0x06CA6351, 0x14292967,
    0x27B70A85, 0x2E1B2138, 0x4D2C6DFC, 0x53380D13, 0x650A7354, 0x766A0ABB, 0x81C2C92E, 0x92722C85,
    0xA2BFE8A1, 0xA81A664B, 0xC24B8B70, 0xC76C51A3, 0xD192E819, 0xD6990624, 0xF40E3585, 0x106AA070,
    0x19A4C116, 0x1E376C08, 0x2748774C, 0x34B0BCB5, 0x391C0CB3, 0x4ED8AA4A, 0x5B9CCA4F, 0x682E6FF3,
    0x748F82EE, 0x78A5636F, 0x84C87814, 0x8CC70208, 0x90BEFFFA, 0xA4506CEB, 0xBEF9A3F7, 0xC67178F2,
};

// Uses the block as the window of the message schedule.
void Compress(State& state, Block& words) {
    using std::rotr;
    State v = state;
    for (size_t round = 0; round < std::size(kRoundConstants); ++round) {
        uint32_t& word = words[round % 16];
        if (round >= 16) {
            const uint32_t early = words[(round + 1) % 16];
            const uint32_t late = words[(round + 14) % 16];
            word += (rotr(early, 7) ^ rotr(early, 18) ^ (early >> 3)) + words[(round + 9) % 16] +
                    (rotr(late, 17) ^ rotr(late, 19) ^ (late >> 10));
        }
        const auto [a, b, c, d, e, f, g, h] = v;
        const uint32_t first =
            h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRoundConstants[round] + word;
        const uint32_t second = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        v = {first + second, a, b, c, d + first, e, f, g};
    }
    for (size_t i = 0; i < state.size(); ++i) state[i] += v[i];
}

}  // namespace

Sha256Digest Sha256(std::span<const uint8_t> message) {
    // The message is followed by a set bit, zeros, and its length in bits at the end of a block.
    const uint64_t bits = message.size() * 8;
    const size_t paddedSize = (message.size() + sizeof(bits)) / kBlockSize * kBlockSize + kBlockSize;
    const auto byteAt = [&](size_t index) -> uint8_t {
        if (index < message.size()) return message[index];
        if (index == message.size()) return 0x80;
        const size_t fromEnd = paddedSize - 1 - index;
        return fromEnd < sizeof(bits) ? static_cast<uint8_t>(bits >> (8 * fromEnd)) : 0;
    };

    State state = kInitialState;
    for (size_t start = 0; start < paddedSize; start += kBlockSize) {
        Block words{};
        for (size_t i = 0; i < kBlockSize; ++i) words[i / 4] = words[i / 4] << 8 | byteAt(start + i);
        Compress(state, words);
    }
    for (uint32_t& word : state) word = __builtin_bswap32(word);
    return std::bit_cast<Sha256Digest>(state);
}
