// The clocks and voltages that the reference board runs with in this boot, as its stored settings ask for them.
#pragma once

#include <cstdint>

struct OperatingPoint {
    static constexpr uint32_t kBaseClockMhz = 100;

    uint32_t coreRatio;  // In thousandths.
    int32_t coreMillivolts;
    uint32_t memoryMhz;
    int32_t memoryMillivolts;
};

// Settings that are saved later take effect at the next reset.
void ApplyClockSettings();
const OperatingPoint& CurrentOperatingPoint();
