/*
 * Fills rows from the top left, each as high as its tallest visible item. The base class moves the
 * items to these slots and swaps only those within one row.
 */
#include "gui/toolkit/layouts/scroll_panel_layout.h"

#include <algorithm>

#include "gui/toolkit/view_updates.h"

std::vector<CReorderLayout::Slot> CScrollPanelLayout::ComputeSlots(const CView* view) {
    std::vector<Slot> slots(items_.size());
    Slot next{gaps.marginX, gaps.marginY};
    int32_t rowHeight = 0;
    for (size_t index = 0; index < items_.size(); ++index) {
        const CView* item = items_[index];
        if (!item->IsVisible()) continue;
        // The spacing after the item counts too: in a view 200 wide with margin 10 and spacing 5,
        // items 60 wide stand at 10 and 75, and the third starts a new row.
        if (next.x + item->GetWidth() + gaps.spacingX > view->GetWidth()) {
            next = {gaps.marginX, next.y + std::exchange(rowHeight, 0) + gaps.spacingY};
        }
        slots[index] = next;
        rowHeight = std::max(rowHeight, item->GetHeight());
        next.x += item->GetWidth() + gaps.spacingX;
    }
    return slots;
}

void CScrollPanelLayout::Confine(CView* item) const {
    const CView* view = item->GetParent();
    UpdatePosition(item, KeepInside(item->GetX(), item->GetWidth(), view->GetWidth(), gaps.marginX),
                   KeepInside(item->GetY(), item->GetHeight(), view->GetHeight(), gaps.marginY));
}
