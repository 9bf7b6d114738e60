// A round gauge: a needle over a face with a painted scale from 0 to 900, and the value as text.
#pragma once

#include "gui/toolkit/control.h"
#include "gui/toolkit/text_view.h"

class CDialGauge final : public CControl {
public:
    explicit CDialGauge(CView* parent);

    // Degrees clockwise from the top.
    int32_t NeedleRotation() const { return needle_->GetRotation(); }

    void Draw(SkCanvas& canvas) override;
    bool DrawsContent() const override { return true; }
    void OnWidthChanged() override;
    void OnHeightChanged() override;
    void SetProperties(PropertyList properties) override;
    void SetValueRecord(VALUE_RECORD record) override;
    void BindValue(ValueBytes value, uint32_t option = 0) override;
    CView* GetChildHost() override { return view_; }

private:
    void Arrange();
    void DrawTick(SkCanvas& canvas, int32_t degreesFromStart) const;

    CView* ring_;
    CView* needle_;
    CTextView* text_;
    // Degrees clockwise from the right.
    int32_t startAngle_ = 0;
    int32_t endAngle_ = 0;
    uint8_t displayFlags_ = DISPLAY_SIGNED;
};
