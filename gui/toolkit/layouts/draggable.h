// Lets the pointer drag the children of a layout.
#pragma once

#include "gui/toolkit/widget.h"

inline bool IsBeingDragged(const CView* view) {
    const CWidget* widget = CWidget::Of(view);
    return widget && widget->moveDrag.IsActive();
}

// `onDrag(child)` is called after each move of the child while it is held, once the move is complete.
template <typename Layout>
void MakeDraggable(CView* child, Layout* layout, void (Layout::*onDrag)(CView* child)) {
    child->SetHitTestable(true);
    child->SetLayoutExempt(true);
    child->SetId(0);
    if (CWidget* widget = CWidget::Of(child)) {
        widget->dragEnabled = true;
        widget->moveDrag.mode = DRAG_BOTH;
    }
    // The listener stays with the child, which may outlive its place in the layout.
    child->Watch(VIEW_X_CHANGED | VIEW_Y_CHANGED, [child, owner = Ref<Layout>(layout), onDrag] {
        const CView* parent = child->GetParent();
        if (parent && parent->GetLayout() == owner.get() && IsBeingDragged(child)) (owner.get()->*onDrag)(child);
    });
}
