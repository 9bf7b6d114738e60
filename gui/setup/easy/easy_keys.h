// The keys of the easy page's table, by which the files of its blocks find their items. The rows made at run time
// (the slots, ports, fans and boot options) have keys of their own, above the table's.
#pragma once

#include <cstdint>

namespace easy {

enum : uint32_t {
    kRoot = 0xB000,
    kContent = 0xB001,
    kBackground = 0xB002,
    kFramePicture = 0xB003,
    kLogo = 0xB004,
    kTitle = 0xB005,
    kVersionLine = 0xB006,

    kHeader = 0xB008,
    kClockBox = 0xB009,
    kClock = 0xB00A,
    kHeaderRule = 0xB00B,
    kHeaderBar = 0xB00C,
    kLanguageLabel = 0xB012,

    kInformation = 0xB01A,
    kFacts = 0xB01B,
    kInformationTitle = 0xB01C,
    kModelText = 0xB01D,
    kCpuNameText = 0xB01E,
    kCpuSpeedText = 0xB01F,
    kMemoryText = 0xB020,
    kTemperatureRow = 0xB021,
    kTemperatureTitle = 0xB022,
    kTemperatureGraph = 0xB023,
    kCpuTemperature = 0xB024,
    kReadingsRow = 0xB025,
    kVoltageTitle = 0xB026,
    kCoreVoltage = 0xB027,
    kBoardTemperatureTitle = 0xB028,
    kBoardTemperature = 0xB029,

    kDevices = 0xB02B,
    kSlotRow = 0xB02C,
    kDramTitle = 0xB02D,
    kProfileRow = 0xB037,
    kProfileTitle = 0xB038,
    kProfileChoice = 0xB039,
    kProfileText = 0xB03A,
    kPortRow = 0xB03B,
    kPortList = 0xB03C,
    kSataTitle = 0xB041,

    kFans = 0xB04D,
    kFanTitle = 0xB04E,
    kFanList = 0xB04F,
    kCpuFanTitle = 0xB055,
    kFanGrid = 0xB056,
    kFanGraph = 0xB057,
    kFanControl = 0xB058,

    kRightColumn = 0xB05A,
    kTuningBlock = 0xB05C,
    kTuningTitle = 0xB05D,
    kTuningHint = 0xB05E,
    kTuningGauge = 0xB05F,
    kQuietTitle = 0xB060,
    kPerformanceTitle = 0xB061,
    kEnergySavingTitle = 0xB062,
    kTuningLevels = 0xB063,
    kTuningRule = 0xB064,
    kTuningName = 0xB06D,
    kTuningPrevious = 0xB06E,
    kTuningNext = 0xB06F,
    kBootBlock = 0xB070,
    kBootTitle = 0xB071,
    kBootHint = 0xB072,
    kSwitchAll = 0xB073,
    kBootList = 0xB074,
    kBootMenuBlock = 0xB075,
    kBootMenuRule = 0xB076,
    kBootMenu = 0xB077,

    kButtonBar = 0xB078,
    kDefaults = 0xB07A,
    kSaveExit = 0xB07B,
    kAdvancedMode = 0xB07C,
    kFaq = 0xB07D,

    // One key for each of the board's slots, and for each of its ports.
    kFirstSlot = 0xB820,
    kFirstPort = 0xB830,
    // Each fan's row: the row, its indicator, its name and its speed, which keeps the reading in its number.
    kFirstFanRow = 0xB84D,
    kFanIndicatorOffset = 1,
    kFanNameOffset = 2,
    kFanSpeedOffset = 3,
    kFanRowStride = 0x10,
};

constexpr int32_t kFanListHeight = 195;

// The right column's blocks, which "Switch all" rearranges: the boot list may take the tuning block's room.
constexpr int32_t kTuningBlockHeight = 228;
constexpr int32_t kBootBlockY = 230, kBootBlockHeight = 311, kBootListHeight = 245;
constexpr int32_t kExpandedBootBlockHeight = 541, kExpandedBootListHeight = 473;

}  // namespace easy
