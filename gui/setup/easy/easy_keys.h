// The keys of the easy page's table, by which the files of its blocks find their items.
#pragma once

#include <cstdint>

namespace easy {

enum : uint32_t {
    kRoot = 1,
    kHeader,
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

    kRightColumn,
    kTuningBlock,
    kTuningLevels,
    kTuningGauge,
    kTuningName,
    kBootBlock,
    kBootList,
};

}  // namespace easy
