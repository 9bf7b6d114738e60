/*
 * Turns the points of a fan curve into register values: the start and full-speed temperatures, a
 * start duty, a first slope and a second segment that holds the change of slope at the middle
 * point. The curve methods write these one by one, clear the segments they do not use and finish
 * with StartCurve, which makes the controller load them.
 */
#include "gui/setup/fans/fan_programming.h"

#include <algorithm>

namespace {

constexpr uint8_t kSteepestSlope = kFanSlopeMask;

// Whole duty steps per degree in the upper five bits, eighths in the lower three.
uint8_t Slope(FAN_POINT from, FAN_POINT to) {
    // From 40 degrees at duty 60 to 60 degrees at duty 110 the rise is 50 and the run 20. That is
    // 2 whole steps (16) and a remainder of 500 thousandths, or 4 eighths, giving 20. Smaller
    // fractions are cut off.
    const int32_t rise = to.duty - from.duty;
    const int32_t run = to.temperature - from.temperature;
    // Two points at one temperature would divide by zero, so they count as the steepest slope.
    if (run <= 0) return kSteepestSlope;
    return static_cast<uint8_t>((rise / run) << 3 | rise * 1000 / run % 1000 / 125);
}

// Keeps the slope within the bits of kFanSlopeMask, so ProgramFanCurve4 can merge it into the
// register without touching the others.
uint8_t LimitedSlope(FAN_POINT from, FAN_POINT to) { return std::min(Slope(from, to), kSteepestSlope); }

}  // namespace

void FanProgrammer::ProgramFanFullSpeed() const {
    SetStopTemperature(kFanNeverStops);
    Write(fan_.startDuty, kFanFullDuty);
    Write(fan_.secondSegment, 0);
    ClearLaterSegments();
}

void FanProgrammer::ProgramFanCurve2(FAN_POINT start, uint8_t fullSpeedTemperature) const {
    SetStopTemperature(kFanNeverStops);
    WriteEnds(start, fullSpeedTemperature);
    Write(fan_.firstSlope, Slope(start, {fullSpeedTemperature, kFanFullDuty}) & kFanSlopeMask);
    Write(fan_.firstHysteresis, 0);
    Write(fan_.secondSegment, 0);
    ClearLaterSegments();
    StartCurve();
}

void FanProgrammer::ProgramFanCurve3(FAN_POINT start, FAN_POINT middle, uint8_t fullSpeedTemperature) const {
    const uint8_t firstSlope = Slope(start, middle);
    const uint8_t secondSlope = Slope(middle, {fullSpeedTemperature, kFanFullDuty});

    Write(fan_.secondSegment, 0);
    SetStopTemperature(kFanNeverStops);
    WriteEnds(start, fullSpeedTemperature);
    Write(fan_.firstSlope, firstSlope & kFanSlopeMask);
    Write(fan_.firstHysteresis, 0);
    WriteSecondSegment(middle.temperature, secondSlope - firstSlope);
    ClearLaterSegments();
    StartCurve();
}

void FanProgrammer::ProgramFanCurve4(FAN_POINT start, FAN_POINT middle, FAN_POINT end) const {
    uint8_t firstSlope = LimitedSlope(start, middle);
    uint8_t secondSlope = LimitedSlope(middle, end);
    // A curve that flattens is programmed as one straight line.
    if (firstSlope > secondSlope && end.temperature > start.temperature) {
        // The second segment holds an increase in slope, as an unsigned byte. With equal slopes
        // the change is 0, and the middle point no longer bends the line.
        firstSlope = secondSlope = LimitedSlope(start, end);
    }

    // Switched off first, so that the old bend does not act on the new ends while they are being
    // written.
    Write(fan_.secondSegment, 0);
    WriteEnds(start, end.temperature);
    Write(fan_.firstSlope, (Read(fan_.firstSlope) & ~kFanSlopeMask) | firstSlope);
    WriteSecondSegment(middle.temperature, secondSlope - firstSlope);
    ClearLaterSegments();
    StartCurve();
}

uint8_t FanProgrammer::Read(FAN_REGISTER address) const {
    uint8_t value = 0;
    controller_.ReadRegister(address.bank, address.index, &value);
    return value;
}

void FanProgrammer::Write(FAN_REGISTER address, uint8_t value) const {
    controller_.WriteRegister(address.bank, address.index, value);
}

void FanProgrammer::WriteEnds(FAN_POINT start, uint8_t fullSpeedTemperature) const {
    Write(fan_.startTemperature, start.temperature);
    Write(fan_.fullSpeedTemperature, fullSpeedTemperature);
    Write(fan_.startDuty, start.duty);
}

void FanProgrammer::WriteSecondSegment(uint8_t temperature, uint8_t slopeChange) const {
    Write(fan_.secondTemperature, temperature);
    Write(fan_.secondHysteresis, 0);
    Write(fan_.secondSegment, slopeChange | kFanSegmentOn);
}

void FanProgrammer::ClearLaterSegments() const {
    Write(fan_.thirdSegment, 0);
    Write(fan_.fourthSegment, 0);
}

void FanProgrammer::StartCurve() const {
    Write(fan_.mode, Read(fan_.mode) | kFanFollowsCurve);
    // Setting the load bit and clearing it again makes a pulse, which must follow all the curve's
    // registers. The other bits are read back and kept.
    Write(kFanCommandRegister, Read(kFanCommandRegister) | kFanLoadCurves);
    Write(kFanCommandRegister, Read(kFanCommandRegister) & ~kFanLoadCurves);
}
