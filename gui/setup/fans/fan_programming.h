// Writes a curve into the fan controller, where it takes effect at once.
#pragma once

#include "platform/uefi/private/fan_controller.h"

struct FAN_POINT {
    uint8_t temperature;
    uint8_t duty;
};

class FanProgrammer {
public:
    FanProgrammer(const FanCurveProtocol& controller, uint8_t output) : controller_(controller), fan_(output) {}

    void ProgramFanFullSpeed() const;
    // These two end at full duty.
    void ProgramFanCurve2(FAN_POINT start, uint8_t fullSpeedTemperature) const;
    void ProgramFanCurve3(FAN_POINT start, FAN_POINT middle, uint8_t fullSpeedTemperature) const;
    // The inner points of a manual curve. Follow it with SetStopTemperature.
    void ProgramFanCurve4(FAN_POINT start, FAN_POINT middle, FAN_POINT end) const;
    // Or kFanNeverStops.
    void SetStopTemperature(uint8_t temperature) const { Write(fan_.stopTemperature, temperature); }

private:
    uint8_t Read(FAN_REGISTER address) const;
    void Write(FAN_REGISTER address, uint8_t value) const;
    void WriteEnds(FAN_POINT start, uint8_t fullSpeedTemperature) const;
    void WriteSecondSegment(uint8_t temperature, uint8_t slopeChange) const;
    void ClearLaterSegments() const;
    void StartCurve() const;

    const FanCurveProtocol& controller_;
    FAN_REGISTERS fan_;
};
