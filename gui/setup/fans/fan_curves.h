// The fans' curves: built from the settings and the board's calibration, and stored and programmed when one is chosen.
#pragma once

#include "platform/uefi/private/fan_calibration.h"

// Drops whatever was not stored with SaveFanCurve. Gives the status of publishing the current sets.
EFI_STATUS LoadFanCurveSets();

// The set for the way in which the group's fan is driven.
const FAN_CURVE_SET& CurrentFanCurveSet(FAN_GROUP group);
// Makes the set of that FAN_DRIVE_VARIANT the current one.
const FAN_CURVE_SET& GetFanCurveSet(FAN_GROUP group, int32_t variant);

// Changes the cached settings and the controller at once; NVRAM follows when setup saves. The points and `fanOff`
// count only for the manual profile.
void SaveFanCurve(FAN_GROUP group, int32_t profile, const FAN_CURVE& points, int32_t variant, bool fanOff);

// Puts the temperatures in order, between the lowest one and 75 degrees.
void LimitManualCurve(FAN_CURVE& curve, int32_t lowestTemperature);

// For a chart whose width is 100 degrees and whose height is 100 % of duty, with 0 % at the bottom.
FAN_CURVE CurveToPixels(FAN_CURVE curve, int32_t width, int32_t height);
FAN_CURVE PixelsToCurve(FAN_CURVE pixels, int32_t width, int32_t height);
FAN_CURVE_SET CurveSetToPixels(FAN_CURVE_SET set, int32_t width, int32_t height);
