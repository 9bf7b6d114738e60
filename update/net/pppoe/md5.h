// The MD5 digest (RFC 1321). CHAP prescribes it; it is fit for nothing else.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

using Md5Digest = std::array<uint8_t, 16>;

// Of the pieces taken as one message.
Md5Digest Md5(std::initializer_list<std::span<const uint8_t>> pieces);
