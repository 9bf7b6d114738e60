#include "board/sensors/operating_point.h"

#include "board/forms/form_storage.h"
#include "board/forms/form_symbols.h"
#include "platform/runtime/byte_reader.h"

namespace {

constexpr OperatingPoint kPowerSaving = {30000, 1000, 3200, 1200};
constexpr OperatingPoint kNormal = {36000, 1200, 3200, 1200};
constexpr OperatingPoint kBoosted = {39500, 1325, 3200, 1200};

OperatingPoint gPoint;

template <typename T>
T Stored(const FormVariable& variable) {
    const std::vector<uint8_t> value = StoredValue(variable);
    return ByteReader(value).Read<T>();
}

}  // namespace

void ApplyClockSettings() {
    const auto tuning = Stored<TUNING_SETTINGS>(forms::kTuning);
    const auto clocks = Stored<CLOCK_SETTINGS>(forms::kClocks);
    gPoint = tuning.performanceBoost ? kBoosted : tuning.powerSaving ? kPowerSaving : kNormal;

    if (clocks.coreRatio != kAuto) gPoint.coreRatio = clocks.coreRatio * 1000;
    if (clocks.memoryMhz != kAuto) gPoint.memoryMhz = clocks.memoryMhz;
    if (clocks.memoryMillivolts != kAuto) gPoint.memoryMillivolts = clocks.memoryMillivolts;
    if (clocks.coreVoltageMode == kVoltageManual) gPoint.coreMillivolts = clocks.coreMillivolts;
    if (clocks.coreVoltageMode == kVoltageOffset) {
        gPoint.coreMillivolts +=
            clocks.coreOffsetIsNegative ? -clocks.coreOffsetMillivolts : clocks.coreOffsetMillivolts;
    }
}

const OperatingPoint& CurrentOperatingPoint() { return gPoint; }
