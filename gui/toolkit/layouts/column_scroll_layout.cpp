/*
 * Works out where each visible item rests along one axis and leaves the moving of items to the
 * base class. Each computation of the slots also refreshes the content length, which Confine uses
 * as its room, so the slots have to be computed before a dragged item is confined.
 */
#include "gui/toolkit/layouts/column_scroll_layout.h"

#include "gui/toolkit/layouts/axis.h"

void CColumnScrollLayout::SetAxis(SCROLL_AXIS axis) {
    // Items that were added before the axis was known have been lined up along the other one.
    if (axis != axis_) {
        for (CView* item : items_) MoveAlong(axis_, item, 0);
    }
    axis_ = axis;
    for (const CView* item : items_) DragAlongAxis(item);
}

void CColumnScrollLayout::ChildAdded(CView* view, CView* child) {
    // The base call lets the child be dragged both ways, so the limit to one axis has to come
    // after it.
    CReorderLayout::ChildAdded(view, child);
    DragAlongAxis(child);
}

void CColumnScrollLayout::DragAlongAxis(const CView* item) const {
    if (CWidget* widget = CWidget::Of(item)) widget->moveDrag.mode = axis_ == AXIS_VERTICAL ? DRAG_Y : DRAG_X;
}

std::vector<CReorderLayout::Slot> CColumnScrollLayout::ComputeSlots(const CView* /*view*/) {
    std::vector<Slot> slots(items_.size());
    int32_t position = margin;
    int32_t end = margin;
    for (size_t index = 0; index < items_.size(); ++index) {
        const CView* item = items_[index];
        if (!item->IsVisible()) continue;
        // The coordinate across the axis is the item's own, so a layout never resets it.
        slots[index] = axis_ == AXIS_VERTICAL ? Slot{item->GetX(), position} : Slot{position, item->GetY()};
        end = position + LengthAlong(axis_, item);
        position = end + spacing;
    }
    // With margin 10, spacing 5 and items 30 and 20 long, the slots are 10 and 45, the last end is
    // 65 and the length 75.
    contentLength_ = end == margin ? 0 : end + margin;
    return slots;
}

void CColumnScrollLayout::Confine(CView* item) const {
    MoveAlong(axis_, item, KeepInside(PositionAlong(axis_, item), LengthAlong(axis_, item), contentLength_, margin));
}
