// A graph of the latest samples, one to a pixel, or of the curve that a fan follows.
#pragma once

#include <vector>

#include "gui/toolkit/control.h"
#include "platform/uefi/private/fan_curve_set.h"

struct GRAPH_FORMAT {
    uint8_t showsFanCurve = 0;
    uint8_t reserved1[5]{};
    uint16_t fullScale = 0;  // the sample that reaches the top edge
    uint8_t reserved8[8]{};
};
static_assert(sizeof(GRAPH_FORMAT) == 16);

class CLineGraph final : public CControl {
public:
    explicit CLineGraph(CView* parent) : CControl(parent) {}

    // Pushes out the oldest.
    void AppendSample(uint16_t sample);
    // In pixels. The curve of the set's profile is drawn.
    void SetCurves(const FAN_CURVE_SET& curves);

    void Draw(SkCanvas& canvas) override;
    bool DrawsContent() const override { return true; }
    void SetProperties(PropertyList properties) override;
    CView* GetChildHost() override { return view_; }

private:
    void DrawSamples(SkCanvas& canvas) const;
    void DrawCurve(SkCanvas& canvas) const;

    std::vector<uint16_t> samples_;
    GRAPH_FORMAT format_;
    FAN_CURVE_SET curves_{};
    int32_t originX_ = 0;
    int32_t originY_ = 0;
    uint32_t lineColor_ = 0xFFF2B700;
};
