// The memory that the firmware has handed out since the probe started, before the board and the setup driver did.
// It is read from the memory map, so it includes their images, the pool's slack and what the firmware holds for them.
#pragma once

#include <cstdint>

void SetMemoryBaseline();
// From now on the peak is also taken after each large allocation.
void WatchAllocations();

uint32_t BytesInUse();
uint32_t PeakBytes();
