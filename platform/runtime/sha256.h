// SHA-256 (FIPS 180-4) of a short message.
#pragma once

#include <array>
#include <cstdint>
#include <span>

using Sha256Digest = std::array<uint8_t, 32>;

// It keeps no copy of the message on the heap, so it may be given a secret.
Sha256Digest Sha256(std::span<const uint8_t> message);
