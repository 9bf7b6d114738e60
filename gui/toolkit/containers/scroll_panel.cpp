/*
 * Holds draggable items in a grid and keeps the focus order in step with their places. A pointer
 * release has the layout apply its item order, then sorts the visible items by X and gives the
 * result to the event manager. Arrow keys and End move the focus through the focus list.
 */
#include "gui/toolkit/containers/scroll_panel.h"

#include <algorithm>

#include "engine/boot/key_actions.h"

CScrollPanel::CScrollPanel(CView* parent) : CContainer(parent), panel_(new CView(innerView_)) {
    panel_->SetLayout(layout_.get());
}

void CScrollPanel::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    layout_->gaps = ScaledGaps();
    layout_->Layout(panel_);
}

void CScrollPanel::OnPointerUp(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* /*hit*/) {
    layout_->ApplyItemOrder(panel_);
    std::vector<CView*> order;
    for (CView* item : layout_->Items()) {
        if (!item->IsVisible()) continue;
        const auto isFurtherRight = [item](const CView* other) { return other->GetX() > item->GetX(); };
        // Inserting before the first item further right sorts by X: 200, 0, 100 becomes 0, 100,
        // 200. Items of equal X keep their layout order.
        order.insert(std::find_if(order.begin(), order.end(), isFurtherRight), item);
    }
    CEventManager::Instance().Reorder(order);
}

bool CScrollPanel::OnKeyAction(uint32_t action) {
    if (const std::optional<Direction> direction = DirectionOf(action)) {
        return Focus(NavigateFocus(*direction == kForward ? FOCUS_NEXT : FOCUS_PREVIOUS));
    }
    if (action == KEY_ACTION_END) return Focus(NavigateFocus(FOCUS_LAST_ENABLED));
    if (action == KEY_ACTION_HOME) CEventManager::Instance().ActivateFocus();
    return action == KEY_ACTION_HOME;
}
