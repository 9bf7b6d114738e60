/*
 * Stacks the visible items below each other at one indent and derives the content height from the
 * last of them.
 */
#include "gui/toolkit/layouts/tree_layout.h"

#include "gui/toolkit/application.h"
#include "gui/toolkit/view_updates.h"

int32_t CTreeLayout::Indent() { return ScaleX(kIndent); }

void CTreeLayout::PlaceItems(CView* /*view*/) {
    const int32_t top = !items_.empty() && items_.front()->IsVisible() ? gaps.marginY : 0;
    int32_t bottom = top;
    int32_t y = gaps.marginY;
    for (CView* item : items_) {
        if (!item->IsVisible()) continue;
        UpdatePosition(item, gaps.marginX + Indent(), y);
        bottom = y + item->GetHeight();
        y = bottom + gaps.spacingY;
    }
    // Two items 20 high with marginY 4 and spacingY 2 end at 46, which gives 46 - 4 + 8 = 50.
    contentHeight_ = bottom == top ? 0 : bottom - top + 2 * gaps.marginY;
}
