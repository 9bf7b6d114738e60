// Unpacks LZMA streams that have the 13-byte header: properties, dictionary size and unpacked size.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/uefi/status.h"

// The low 32 bits of the header's size say how much to unpack. EFI_INVALID_PARAMETER for a damaged or short stream.
EFI_STATUS LzmaDecompress(std::span<const uint8_t> stream, PoolBuffer& unpacked);
