// The keys of the easy page's table, by which the files of its blocks find their items.
#pragma once

#include <cstdint>

namespace easy {

enum : uint32_t {
    kRoot = 1,
    kBottomRow,

    kInformation,
    kFacts,
    kTemperatureGraph,
    kCpuTemperature,
    kCoreVoltage,
    kBoardTemperature,

    kDevices,
    kSlotList,
    kPortList,
    kProfileChoice,
    kProfileText,

    kFans,
    kFanList,
    kCpuFanSpeed,
    kChassisFanSpeed,
    kCpuFanIndicator,
    kChassisFanIndicator,
    kFanGraph,

    kTuningBlock,
    kTuningLevels,
    kTuningGauge,
    kTuningName,
    kBootHeader,
    kBootList,
};

}  // namespace easy
