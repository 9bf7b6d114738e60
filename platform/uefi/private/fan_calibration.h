// The board's measurements of its fans, and what the setup driver publishes about their curves.
#pragma once

#include "platform/uefi/private/fan_curve_set.h"
#include "platform/uefi/private/setup_variable.h"

// Installed, as a null interface, to ask the board to measure its fans. The results are read right afterwards.
inline constexpr EFI_GUID FanTuningNotifyProtocolGuid = "11E1E16E-6536-45B2-B4BD-1BD92C0516DC"_guid;

inline constexpr EFI_GUID FanCalibrateDataGuid = "948343AC-A700-4FAB-91C1-AC27C16A0CC3"_guid;

// In all of these the processor's fan comes first, then the chassis fan.
inline constexpr size_t kFanCount = 2;

struct FAN_CALIBRATE_DATA {
    static constexpr EFI_GUID kGuid = FanCalibrateDataGuid;
    static constexpr char16_t kName[] = u"FanCalibrateData";

    uint8_t minimumPercent[kFanCount];
};

// How a fan was driven while it was measured.
inline constexpr uint8_t kFanCalibratedForDc = 1;
inline constexpr uint8_t kFanCalibratedForPwm = 2;

struct FAN_CALIBRATE_FLAGS {
    static constexpr EFI_GUID kGuid = SetupVariableGuid;
    static constexpr char16_t kName[] = u"FanCalibrateFlag";

    struct {
        uint8_t calibratedFor;
        uint8_t reserved[3];
    } fans[kFanCount];
};
static_assert(sizeof(FAN_CALIBRATE_FLAGS) == 8);

struct HARDWARE_MONITOR_FEATURES {
    static constexpr EFI_GUID kGuid = SetupVariableGuid;
    static constexpr char16_t kName[] = u"SetupHWMFeatures";

    struct {
        uint8_t detectedAsDc;  // 1 or 0
        uint8_t reserved;
    } fans[kFanCount];
    uint8_t reserved[3];
};
static_assert(sizeof(HARDWARE_MONITOR_FEATURES) == 7);

// The curves in use.
struct FanCalibrationProtocol {
    static constexpr EFI_GUID kGuid = "668A01C6-3A88-4C0A-9152-A1B83FB84196"_guid;

    FAN_CURVE_SET fans[kFanCount];
};
