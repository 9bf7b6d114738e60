#include "gui/toolkit/time_base.h"

#include <algorithm>
#include <bit>

#include "platform/runtime/hardware.h"
#include "platform/runtime/services.h"

namespace {

constexpr uint64_t kMeasuringMicroseconds = 1000;
constexpr int kRemainderBits = 34;

uint64_t gTscFrequency = 0;

// Whole seconds and the rest are scaled apart, the rest with fewer bits if need be, so that nothing overflows.
uint64_t ScaleTicks(uint64_t ticks, uint64_t unitsPerSecond) {
    const uint64_t frequency = GetTscFrequency();
    const uint64_t rest = ticks % frequency;
    const int shift = std::max(static_cast<int>(std::bit_width(rest)) - kRemainderBits, 0);
    return ticks / frequency * unitsPerSecond + (rest >> shift) * unitsPerSecond / (frequency >> shift);
}

}  // namespace

uint64_t GetTscFrequency() {
    if (gTscFrequency == 0) {
        const uint64_t before = ReadTsc();
        gBS->Stall(kMeasuringMicroseconds);
        gTscFrequency = std::max<uint64_t>(ReadTsc() - before, 1) * (1'000'000 / kMeasuringMicroseconds);
    }
    return gTscFrequency;
}

uint64_t TscToMilliseconds(uint64_t ticks) { return ScaleTicks(ticks, 1000); }

uint64_t TscToNanoseconds(uint64_t ticks) { return ScaleTicks(ticks, 1'000'000'000); }

uint64_t NowMilliseconds() { return TscToMilliseconds(ReadTsc()); }
