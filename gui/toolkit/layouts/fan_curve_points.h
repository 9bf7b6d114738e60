// The points of a fan's manual curve. While one is dragged, the temperatures stay in order and the duty never falls
// as the temperature rises.
#pragma once

#include <span>
#include <vector>

#include "gui/toolkit/application.h"
#include "gui/toolkit/layout.h"

// 100 degrees Celsius across, and 100 % of duty upwards; as designed, and on the real screen.
constexpr int32_t kFanChartWidth = 495;
constexpr int32_t kFanChartHeight = 246;
inline int32_t FanChartWidth() { return ScaleX(kFanChartWidth); }
inline int32_t FanChartHeight() { return ScaleY(kFanChartHeight); }

class CFanCurvePoints final : public CLayout {
public:
    void Layout(CView* /*view*/) override {}
    void ChildAdded(CView* view, CView* child) override;
    void ChildRemoved(CView* view, CView* child) override;

    // In the order in which they were added.
    std::span<CView* const> Points() const { return points_; }

    bool editingEnabled = true;

private:
    void OnDrag(CView* point);
    void LimitTemperature(size_t index);
    void LimitDuty(size_t index);

    std::vector<CView*> points_;
    // Where the limits last put a point.
    const CView* limitedPoint_ = nullptr;
    int32_t limitedX_ = 0;
};
