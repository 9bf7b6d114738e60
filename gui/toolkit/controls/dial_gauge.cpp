#include "gui/toolkit/controls/dial_gauge.h"

#include "gui/toolkit/properties.h"
#include "gui/toolkit/view_updates.h"
#include "platform/graphics/canvas.h"

namespace {

constexpr int32_t kFullScale = 900;
constexpr int32_t kQuarterTurn = 90;
constexpr int32_t kFullTurn = 360;
constexpr int32_t kTickDegrees = 6;
constexpr int32_t kMajorTickDegrees = 30;
constexpr float kScaleRadius = 0.8f;  // of half the height
constexpr uint32_t kInk = 0xFF404040;
constexpr float kLabelSize = 10;
constexpr float kLabelDistance = 20;

struct TickStyle {
    float width, length;
    uint32_t color;
};
constexpr TickStyle kMajorTick{3, 8, 0xFFD06515};
constexpr TickStyle kMinorTick{2, 5, kInk};

}  // namespace

CDialGauge::CDialGauge(CView* parent)
    : CControl(parent),
      ring_(new CView(innerView_)),
      needle_(new CView(innerView_)),
      text_(CreateController<CTextView>(innerView_)) {
    constexpr int32_t kPivot = 100;
    for (CView* layer : {ring_, needle_}) {
        layer->SetPivotX(kPivot);
        layer->SetPivotY(kPivot);
    }
    text_->GetView()->SetForeColor(kInk);
    text_->GetView()->SetAutoSize(true);
    text_->GetView()->SetHAlign(ALIGN_CENTER);
    text_->SetText(u"0");
}

void CDialGauge::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    for (const PROPERTY_NODE& property : properties) {
        switch (property.id) {
        case PROP_DIAL_FACE_FILE: ShowPicture(view_, {.file = property.Guid()}); break;
        case PROP_DIAL_RING_FILE: ShowPicture(ring_, {.file = property.Guid()}); break;
        case PROP_DIAL_NEEDLE_FILE: ShowPicture(needle_, {.file = property.Guid()}); break;
        case PROP_DIAL_START_ANGLE: startAngle_ = property.I32(); break;
        case PROP_DIAL_END_ANGLE: endAngle_ = property.I32(); break;
        }
    }
    view_->Invalidate();
}

void CDialGauge::OnWidthChanged() {
    CControl::OnWidthChanged();
    Arrange();
}

void CDialGauge::OnHeightChanged() {
    CControl::OnHeightChanged();
    Arrange();
}

void CDialGauge::Arrange() {
    constexpr int32_t kTextPercent = 57;
    const int32_t width = innerView_->GetWidth();
    const int32_t height = innerView_->GetHeight();
    for (CView* layer : {ring_, needle_}) UpdateSize(layer, width, height);
    UpdatePosition(text_->GetView(), width * kTextPercent / 100, height * kTextPercent / 100);
}

void CDialGauge::SetValueRecord(VALUE_RECORD record) {
    CControl::SetValueRecord(std::move(record));
    if (IsSignedType(valueType_)) displayFlags_ = record_.displayFlags;
}

void CDialGauge::BindValue(ValueBytes value, uint32_t option) {
    CControl::BindValue(std::move(value), option);
    const auto reading = ValueAs<uint16_t>(value_);
    const float sweep = static_cast<float>(endAngle_ - startAngle_) * reading / kFullScale;
    const auto rotation = static_cast<int32_t>(sweep + static_cast<float>(startAngle_ + kQuarterTurn));
    for (CView* layer : {ring_, needle_}) layer->SetRotation(rotation);

    std::u16string text;
    if (FormatValue(MakeValue(reading), text, valueType_, displayFlags_)) text_->SetText(text);
}

void CDialGauge::Draw(SkCanvas& canvas) {
    const float centreX = static_cast<float>(view_->GetWidth()) / 2;
    const float centreY = static_cast<float>(view_->GetHeight()) / 2;
    for (int32_t angle = startAngle_; angle <= endAngle_; angle += kTickDegrees) {
        canvas.save();
        canvas.rotate(static_cast<float>(angle + kQuarterTurn), centreX, centreY);
        DrawTick(canvas, angle - startAngle_);
        canvas.restore();
    }
}

// At the top of the canvas, which has been turned.
void CDialGauge::DrawTick(SkCanvas& canvas, int32_t degreesFromStart) const {
    const bool major = degreesFromStart % kMajorTickDegrees == 0;
    const TickStyle& style = major ? kMajorTick : kMinorTick;
    const auto width = static_cast<float>(view_->GetWidth());
    const float top = static_cast<float>(view_->GetHeight()) * (1 - kScaleRadius) / 2;
    SkPaint paint;
    paint.setAntiAlias(true);
    paint.setColor(style.color);
    paint.setStrokeWidth(style.width);
    canvas.drawLine(width / 2, top, width / 2, top + style.length, paint);

    // 0 has no label, and on a full circle the last one would lie on that tick.
    const int32_t span = endAngle_ - startAngle_;
    if (!major || degreesFromStart == 0 || (span == kFullTurn && degreesFromStart == span)) return;
    const std::u16string label = FormatDecimal(int64_t{kFullScale} * degreesFromStart / span);
    paint.setColor(kInk);
    paint.setTextSize(kLabelSize);
    const float x = (width - kLabelSize * static_cast<float>(label.size()) / 2) / 2;
    canvas.drawText(label, x, top + style.length + kLabelDistance, paint);
}
