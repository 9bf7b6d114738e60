// The curves of one fan for one way of driving it, as the setup publishes them and as its charts draw them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum FAN_GROUP : int32_t {
    FAN_GROUP_CPU = 14,
    FAN_GROUP_CHASSIS = 15,
};

enum FAN_DRIVE_VARIANT : int32_t {
    FAN_VARIANT_PWM = 0,
    FAN_VARIANT_DC = 1,
    FAN_VARIANT_AUTOMATIC = 2,
};

enum FAN_PROFILE : int32_t {
    FAN_PROFILE_STANDARD = 0,
    FAN_PROFILE_SILENT = 1,
    FAN_PROFILE_TURBO = 2,
    FAN_PROFILE_MANUAL = 3,
    FAN_PROFILE_FULL_SPEED = 4,
};

// Degrees Celsius and duties from 0 to 255; in a chart's copy, pixels.
struct FAN_CURVE {
    static constexpr size_t kPoints = 5;
    std::array<int32_t, kPoints> x;
    std::array<int32_t, kPoints> y;

    bool operator==(const FAN_CURVE&) const = default;
};

struct FAN_CURVE_SET {
    int32_t group;         // FAN_GROUP
    int32_t profile;       // FAN_PROFILE
    int32_t driveVariant;  // FAN_DRIVE_VARIANT
    uint8_t offersFanOff;
    uint8_t fanOff;
    uint8_t reserved[2];
    // Not in the order of the profiles' numbers.
    FAN_CURVE standard, turbo, silent, fullSpeed, manual;
    int32_t lowestTemperature;
    int32_t minimumDuty;

    // Null for a number that is no FAN_PROFILE.
    const FAN_CURVE* CurveOf(int32_t fanProfile) const {
        switch (fanProfile) {
        case FAN_PROFILE_STANDARD: return &standard;
        case FAN_PROFILE_SILENT: return &silent;
        case FAN_PROFILE_TURBO: return &turbo;
        case FAN_PROFILE_MANUAL: return &manual;
        case FAN_PROFILE_FULL_SPEED: return &fullSpeed;
        default: return nullptr;
        }
    }
};
static_assert(sizeof(FAN_CURVE_SET) == 224);
