#include "gui/toolkit/controls/fan_curve_chart.h"

#include <algorithm>

#include "gui/toolkit/controls/chart_drawing.h"
#include "gui/toolkit/screen.h"
#include "gui/toolkit/view_updates.h"

namespace {

constexpr uint32_t kProfileColor = 0xFFF2B700;
constexpr uint32_t kSavedColor = 0xFFCCCCCC;
constexpr uint32_t kEditedColor = 0xFFFF0000;

SkPaint CurvePaint(uint32_t color) {
    SkPaint paint;
    paint.setColor(color);
    paint.setStrokeWidth(2.0f);
    return paint;
}

// The first point of a manual curve only limits the others.
FAN_CURVE FromSecondPoint(FAN_CURVE curve) {
    curve.x[0] = curve.x[1];
    curve.y[0] = curve.y[1];
    return curve;
}

void HideTooltip() {
    if (!CScreen::Instance().tooltip) return;
    CView* tooltip = CScreen::Instance().tooltip->GetView();
    UpdateVisible(tooltip, false);
    UpdatePosition(tooltip, 0, 0);
    UpdateSize(tooltip, 0, 0);
    tooltip->SendToBack();
}

}  // namespace

CFanCurveChart::CFanCurveChart(CView* parent) : CContainer(parent), plot_(new CView(innerView_)) {
    plot_->SetLayout(points_.get());
}

void CFanCurveChart::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    for (const PROPERTY_NODE& property : properties) {
        if (property.id == PROP_CHART_ORIGIN_X) originX_ = property.I32();
        if (property.id == PROP_CHART_ORIGIN_Y) originY_ = property.I32();
        if (property.id == PROP_CURVE_TABLE && property.As<const FAN_CURVE_SET*>()) {
            curves = *property.As<const FAN_CURVE_SET*>();
            fanOff = curves.fanOff != 0;
            driveVariant = curves.driveVariant;
        }
    }
}

void CFanCurveChart::SetMode(int32_t profile) {
    mode = profile;
    points_->editingEnabled = mode == FAN_PROFILE_MANUAL;
    const std::span<CView* const> points = PointViews();
    for (CView* point : points) {
        UpdateVisible(point, mode == FAN_PROFILE_MANUAL && point != points.front() && point != points.back());
    }
    view_->Invalidate();
}

FAN_CURVE CFanCurveChart::GetPoints() const {
    FAN_CURVE curve{};
    for (size_t index = 0; index < std::min(PointViews().size(), FAN_CURVE::kPoints); ++index) {
        curve.x[index] = PointViews()[index]->GetX();
        curve.y[index] = PointViews()[index]->GetY();
    }
    return curve;
}

void CFanCurveChart::CommitPoints() {
    curves.manual = GetPoints();
    curves.fanOff = fanOff;
    curves.driveVariant = driveVariant;
    if (mode == FAN_PROFILE_MANUAL) changed = false;
    view_->Invalidate();
}

void CFanCurveChart::RevertPoints() {
    if (mode != FAN_PROFILE_MANUAL) return;
    for (size_t index = 0; index < std::min(PointViews().size(), FAN_CURVE::kPoints); ++index) {
        UpdatePosition(PointViews()[index], curves.manual.x[index], curves.manual.y[index]);
    }
    CommitPoints();
}

void CFanCurveChart::OnPointerUp(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* /*hit*/) {
    view_->Invalidate();
    HideTooltip();
    changed = true;
    if (actionCode_ != 0) ReportAlways(CONTROL_EVENT_ACTIVATED);
}

void CFanCurveChart::Draw(SkCanvas& canvas) {
    CWidget::Draw(canvas);
    if (PointViews().empty()) return;
    const CHART_FRAME frame{view_->GetWidth(), innerView_->GetHeight(), originX_, originY_};
    if (mode == FAN_PROFILE_MANUAL) {
        DrawFanCurve(canvas, frame, FromSecondPoint(curves.manual), CurvePaint(kSavedColor), fanOff);
        DrawFanCurve(canvas, frame, FromSecondPoint(GetPoints()), CurvePaint(kEditedColor), fanOff);
    } else if (const FAN_CURVE* curve = curves.CurveOf(mode)) {
        DrawFanCurve(canvas, frame, *curve, CurvePaint(kProfileColor));
    }
}
