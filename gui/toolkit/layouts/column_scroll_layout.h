// One column or one row whose items can be dragged into another order.
#pragma once

#include "gui/toolkit/layouts/reorder_layout.h"

class CColumnScrollLayout final : public CReorderLayout {
public:
    SCROLL_AXIS Axis() const override { return axis_; }
    void SetAxis(SCROLL_AXIS axis);
    // Along the axis, with both margins.
    int32_t ContentLength() const { return contentLength_; }

    void ChildAdded(CView* view, CView* child) override;

    int32_t margin = 0;
    int32_t spacing = 0;

private:
    std::vector<Slot> ComputeSlots(const CView* view) override;
    void Confine(CView* item) const override;
    void DragAlongAxis(const CView* item) const;

    SCROLL_AXIS axis_ = AXIS_HORIZONTAL;
    int32_t contentLength_ = 0;
};
