// Draws a fan's curve across a chart: up from the bottom-left corner, through its points, and on to the right edge.
#pragma once

#include <optional>

#include "platform/graphics/canvas.h"
#include "platform/uefi/private/fan_curve_set.h"

struct CHART_FRAME {
    int32_t width, height;
    int32_t originX, originY;  // added to every point, and kept free at the right and at the bottom
};

// With `fanOff` the duty is 0 up to the first point.
void DrawFanCurve(SkCanvas& canvas, const CHART_FRAME& frame, const FAN_CURVE& curve, const SkPaint& paint,
                  bool fanOff = false);
