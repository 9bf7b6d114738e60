#include "gui/toolkit/layouts/linear_layout.h"

#include "gui/toolkit/layouts/axis.h"

void CLinearLayout::PlaceItems(CView* view) {
    int32_t position = start;
    for (CView* item : items_) {
        if (!item->IsVisible() || item->GetLayoutExempt()) continue;
        MoveAlong(axis, item, position);
        position += LengthAlong(axis, item) + spacing;
    }
    // Hiding or removing the last item moves nothing, which is what would size the view otherwise.
    view->AutoSize();
}
