#include "gui/toolkit/controls/chart_drawing.h"

void DrawFanCurve(SkCanvas& canvas, const CHART_FRAME& frame, const FAN_CURVE& curve, const SkPaint& paint,
                  bool fanOff) {
    const auto at = [&frame](int32_t x, int32_t y) {
        return SkPoint{static_cast<float>(x) + static_cast<float>(frame.originX),
                       static_cast<float>(y) + static_cast<float>(frame.originY)};
    };
    const int32_t bottom = frame.height - 2 * frame.originY;
    std::array<SkPoint, FAN_CURVE::kPoints + 3> points{at(0, bottom),
                                                       fanOff ? at(curve.x[0], bottom) : at(0, curve.y[0])};
    for (size_t index = 0; index < FAN_CURVE::kPoints; ++index) points[index + 2] = at(curve.x[index], curve.y[index]);
    points.back() = at(frame.width - 2 * frame.originX, curve.y.back());
    DrawPolyline(canvas, points, paint);
}

void DrawPolyline(SkCanvas& canvas, std::span<SkPoint> points, const SkPaint& paint) {
    // Along the edges between pixels, a line of one pixel would be smeared over two.
    if (paint.getStrokeWidth() == 0) {
        for (SkPoint& point : points) point = {point.x + 0.5f, point.y + 0.5f};
    }
    canvas.drawPoints(SkCanvas::kPolygon_PointMode, points, paint);
}
