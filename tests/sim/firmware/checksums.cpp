#include "tests/sim/firmware/checksums.h"

namespace sim {

uint32_t Crc32(ByteSpan data) {
    constexpr uint32_t kPolynomial = 0xEDB88320;
    uint32_t crc = UINT32_MAX;
    for (const uint8_t byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (crc & 1 ? kPolynomial : 0);
    }
    return ~crc;
}

uint32_t Adler32(ByteSpan data) {
    constexpr uint32_t kModulus = 65521;
    uint32_t low = 1, high = 0;
    for (const uint8_t byte : data) {
        low = (low + byte) % kModulus;
        high = (high + low) % kModulus;
    }
    return high << 16 | low;
}

}  // namespace sim
