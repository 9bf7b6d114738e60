#include "gui/toolkit/controls/line_graph.h"

#include <algorithm>

#include "gui/toolkit/controls/chart_drawing.h"
#include "gui/toolkit/properties.h"
#include "gui/toolkit/view_updates.h"
#include "platform/uefi/private/picture_ids.h"

void CLineGraph::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    for (const PROPERTY_NODE& property : properties) {
        switch (property.id) {
        case PROP_WIDTH: samples_.resize(static_cast<size_t>(std::max(property.I32(), 0))); break;
        case PROP_CHART_ORIGIN_X: originX_ = property.I32(); break;
        case PROP_CHART_ORIGIN_Y: originY_ = property.I32(); break;
        case PROP_GRAPH_LINE_COLOR: lineColor_ = property.U32(); break;
        case PROP_CURVE_TABLE:
            if (const auto* curves = property.As<const FAN_CURVE_SET*>()) curves_ = *curves;
            break;
        case PROP_GRAPH_FORMAT:
            if (const auto* format = property.As<const GRAPH_FORMAT*>()) format_ = *format;
            break;
        }
    }
    view_->SetShowImage(true);
}

void CLineGraph::AppendSample(uint16_t sample) {
    if (samples_.empty()) return;
    samples_.erase(samples_.begin());
    samples_.push_back(sample);
    view_->Invalidate();
}

void CLineGraph::SetCurves(const FAN_CURVE_SET& curves) {
    curves_ = curves;
    view_->Invalidate();
}

void CLineGraph::Draw(SkCanvas& canvas) {
    CWidget::Draw(canvas);
    format_.showsFanCurve ? DrawCurve(canvas) : DrawSamples(canvas);
}

void CLineGraph::DrawSamples(SkCanvas& canvas) const {
    constexpr uint32_t kSampleLineColor = 0x77FFFFFF;
    if (samples_.empty() || format_.fullScale == 0) return;
    const int32_t height = view_->GetHeight();
    const auto bottom = static_cast<float>(height);

    std::vector<SkPoint> line;
    SkPath area;
    area.moveTo(0, bottom);
    for (const uint16_t sample : samples_) {
        line.push_back(
            {static_cast<float>(line.size()), static_cast<float>(height - height * sample / format_.fullScale)});
        area.lineTo(line.back().x, line.back().y);
    }
    area.lineTo(line.back().x, bottom);
    area.close();

    if (const SkBitmap* fill = LoadPicture({PICTURE_GRAPH_FILL, pictures[LOOK_NORMAL].set})) {
        canvas.save();
        canvas.clipPath(area);
        canvas.drawBitmapRect(*fill, nullptr, SkRect::MakeWH(view_->GetWidth(), height));
        canvas.restore();
    }
    SkPaint paint;
    paint.setColor(kSampleLineColor);
    DrawPolyline(canvas, line, paint);
}

void CLineGraph::DrawCurve(SkCanvas& canvas) const {
    const FAN_CURVE* stored = curves_.CurveOf(curves_.profile);
    if (!stored) return;
    FAN_CURVE curve = *stored;
    // A manual curve runs level up to its second point.
    if (curves_.profile == FAN_PROFILE_MANUAL) curve.y[0] = curve.y[1];
    SkPaint paint;
    paint.setColor(lineColor_);
    DrawFanCurve(canvas, {view_->GetWidth(), innerView_->GetHeight(), originX_, originY_}, curve, paint);
}
