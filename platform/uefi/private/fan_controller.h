// Access to the registers of the board's fan controller, and the registers that hold a fan's curve.
#pragma once

#include <cstddef>

#include "platform/uefi/uefi.h"

struct FAN_REGISTER {
    uint8_t bank;
    uint8_t index;
};

struct FanCurveProtocol {
    static constexpr EFI_GUID kGuid = "6903637D-EDB3-4B98-A0C3-D4AC7E878BC3"_guid;

    void* reserved[4];
    EFI_STATUS (*ReadRegister)(uint8_t bank, uint8_t index, uint8_t* value);
    EFI_STATUS (*WriteRegister)(uint8_t bank, uint8_t index, uint8_t value);
};
static_assert(offsetof(FanCurveProtocol, WriteRegister) == 5 * sizeof(void*));

// The controller's outputs.
inline constexpr uint8_t kCpuFanOutput = 1;
inline constexpr uint8_t kChassisFanOutput = 2;

// Temperatures are in degrees Celsius, duties run from 0 to 255, and slopes count eighths of a duty step per degree.
struct FAN_REGISTERS {
    constexpr explicit FAN_REGISTERS(uint8_t fanOutput) : output(fanOutput) {}

    uint8_t output;
    FAN_REGISTER stopTemperature = InMainBank(0x60);  // Signed; the fan stands still below it.
    FAN_REGISTER startTemperature = InMainBank(0x61);
    FAN_REGISTER fullSpeedTemperature = InMainBank(0x62);
    FAN_REGISTER startDuty = InMainBank(0x63);
    FAN_REGISTER firstSlope = InMainBank(0x64);
    FAN_REGISTER firstHysteresis = InMainBank(0x65);
    FAN_REGISTER secondTemperature = InSegmentBank(0x10);
    // What a further segment adds to the slope before it, with kFanSegmentOn.
    FAN_REGISTER secondSegment = InSegmentBank(0x11);
    FAN_REGISTER secondHysteresis = InSegmentBank(0x13);
    FAN_REGISTER thirdSegment = InSegmentBank(0x15);
    FAN_REGISTER fourthSegment = InSegmentBank(0x19);
    FAN_REGISTER mode = {0, static_cast<uint8_t>(0x14 + output)};

private:
    constexpr FAN_REGISTER InMainBank(int first) const { return {0, static_cast<uint8_t>(first + 8 * (output - 1))}; }
    constexpr FAN_REGISTER InSegmentBank(int first) const {
        return {2, static_cast<uint8_t>(first + 16 * (output - 1))};
    }
};

inline constexpr FAN_REGISTER kFanCommandRegister = {0, 0x0A};

inline constexpr uint8_t kFanNeverStops = 0x80;    // stopTemperature
inline constexpr uint8_t kFanFullDuty = 0xFF;      // startDuty
inline constexpr uint8_t kFanSlopeMask = 0x7F;     // firstSlope and the segments
inline constexpr uint8_t kFanSegmentOn = 0x80;     // the segments
inline constexpr uint8_t kFanFollowsCurve = 0x80;  // mode
inline constexpr uint8_t kFanLoadCurves = 0x80;    // kFanCommandRegister: set, then cleared
