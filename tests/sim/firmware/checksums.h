// The checksums that the firmware and its peers compute, independent of the driver's.
#pragma once

#include "tests/sim/component.h"

namespace sim {

uint32_t Crc32(ByteSpan data);
uint32_t Adler32(ByteSpan data);

}  // namespace sim
