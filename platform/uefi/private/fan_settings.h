// The "Ventro" and "VentroConfig" variables: the user's fan settings and the board's base curves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/uefi/private/setup_variable.h"

// FAN_GROUP_SETTINGS::drive
inline constexpr uint8_t kFanDriveOff = 0;  // No control: the fan runs at full speed.
inline constexpr uint8_t kFanDriveAuto = 1;
inline constexpr uint8_t kFanDriveDc = 2;
inline constexpr uint8_t kFanDrivePwm = 3;

// FAN_GROUP_SETTINGS::profile
inline constexpr uint8_t kFanProfileStandard = 0;
inline constexpr uint8_t kFanProfileSilent = 1;
inline constexpr uint8_t kFanProfileTurbo = 2;
inline constexpr uint8_t kFanProfileManual = 3;

// Temperatures are in degrees Celsius, duties in percent. Pairs hold the PWM value first, then the DC value.
struct FAN_GROUP_SETTINGS {
    uint8_t drive;
    uint8_t profile;
    uint8_t reserved2[2];
    uint8_t speedWarning;  // Warn at (speedWarning + 1) x 100 RPM or less; 0 never warns.
    uint8_t upperTemperature;
    uint8_t upperDuty;
    uint8_t middleTemperature[2];
    uint8_t middleDuty[2];
    uint8_t lowerTemperature[2];
    uint8_t lowerDuty[2];
    uint8_t allowStop;  // Only a chassis fan driven by DC can stop.
};

struct FAN_SETTINGS {
    static constexpr EFI_GUID kGuid = SetupVariableGuid;
    static constexpr char16_t kName[] = u"Ventro";

    FAN_GROUP_SETTINGS cpu;
    uint8_t reserved16[2];
    FAN_GROUP_SETTINGS chassis;
};

static_assert(sizeof(FAN_SETTINGS) == 34);
static_assert(offsetof(FAN_SETTINGS, chassis) == 18);
static_assert(offsetof(FAN_GROUP_SETTINGS, upperTemperature) == 5);
static_assert(offsetof(FAN_GROUP_SETTINGS, allowStop) == 15);

struct FAN_BASE_CURVE {
    uint8_t temperatures[5];
    uint8_t duties[4];  // 0 to 255; the last point is always 255.
};

struct FAN_CURVE_OFFSETS {
    uint8_t degrees[5];
};

// Pairs hold the PWM curve first, then the DC curve.
struct FAN_CONFIG {
    static constexpr EFI_GUID kGuid = SetupVariableGuid;
    static constexpr char16_t kName[] = u"VentroConfig";

    FAN_BASE_CURVE cpu[2];
    FAN_BASE_CURVE chassis[2];
    FAN_CURVE_OFFSETS turbo[2];   // Taken from the base temperatures.
    FAN_CURVE_OFFSETS silent[2];  // Added to them.
};

static_assert(sizeof(FAN_CONFIG) == 56);
