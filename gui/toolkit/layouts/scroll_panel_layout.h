// A grid of rows whose items can be dragged into another order within their row.
#pragma once

#include "gui/toolkit/layout_gaps.h"
#include "gui/toolkit/layouts/reorder_layout.h"

class CScrollPanelLayout final : public CReorderLayout {
public:
    SCROLL_AXIS Axis() const override { return AXIS_HORIZONTAL; }

    LAYOUT_GAPS gaps;

private:
    std::vector<Slot> ComputeSlots(const CView* view) override;
    void Confine(CView* item) const override;
};
