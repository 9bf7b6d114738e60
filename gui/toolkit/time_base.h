// The toolkit's clock, derived from the time-stamp counter.
#pragma once

#include <cstdint>

// Ticks per second, measured at the first call. Never 0.
uint64_t GetTscFrequency();
uint64_t TscToMilliseconds(uint64_t ticks);
uint64_t TscToNanoseconds(uint64_t ticks);
uint64_t NowMilliseconds();
