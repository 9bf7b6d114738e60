// The lines of the graphs and charts.
#pragma once

#include "platform/graphics/canvas.h"
#include "platform/uefi/private/fan_curve_set.h"

struct CHART_FRAME {
    int32_t width, height;
    int32_t originX, originY;  // added to every point, and kept free at the right and at the bottom
};

// Through points given in whole pixels, which it may shift.
void DrawPolyline(SkCanvas& canvas, std::span<SkPoint> points, const SkPaint& paint);

// Up from the bottom-left corner, through the curve's points, and on to the right edge. With `fanOff` the duty is 0 up
// to the first point.
void DrawFanCurve(SkCanvas& canvas, const CHART_FRAME& frame, const FAN_CURVE& curve, const SkPaint& paint,
                  bool fanOff = false);
