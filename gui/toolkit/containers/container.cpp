/*
 * Turns key notifications into a direction and the direction into a search among sibling views,
 * whose result becomes the focus. The searches start beside the active child, which PassFocusUp
 * keeps current as focus reports climb the view tree, or at an end of the child host. The sizing
 * methods make an inner view and a panel follow the container, or the reverse when the panel sizes
 * its own height.
 */
#include "gui/toolkit/containers/container.h"

#include "engine/boot/key_actions.h"
#include "gui/toolkit/view_updates.h"

bool CContainer::Focus(CView* view) {
    if (view) CEventManager::Instance().SetFocus(view);
    return view != nullptr;
}

uint32_t CContainer::KeyActionOf(uint32_t notification) {
    switch (notification) {
    case NOTIFY_KEY_LEFT: return KEY_ACTION_LEFT;
    case NOTIFY_KEY_RIGHT: return KEY_ACTION_RIGHT;
    case NOTIFY_KEY_UP: return KEY_ACTION_UP;
    case NOTIFY_KEY_DOWN: return KEY_ACTION_DOWN;
    case NOTIFY_KEY_PAGE_UP: return KEY_ACTION_PAGE_UP;
    case NOTIFY_KEY_PAGE_DOWN: return KEY_ACTION_PAGE_DOWN;
    case NOTIFY_KEY_HOME: return KEY_ACTION_HOME;
    case NOTIFY_KEY_END: return KEY_ACTION_END;
    case NOTIFY_KEY_TAB: return KEY_ACTION_TAB;
    default: return KEY_ACTION_NONE;
    }
}

std::optional<CContainer::Direction> CContainer::DirectionOf(uint32_t action) {
    if (action == KEY_ACTION_LEFT || action == KEY_ACTION_UP) return kBackward;
    if (action == KEY_ACTION_RIGHT || action == KEY_ACTION_DOWN) return kForward;
    return std::nullopt;
}

CView* CContainer::FindBeyondActiveChild(Direction direction) const {
    const CView* active = view_->GetActiveChild();
    if (!active) return nullptr;
    return direction == kForward ? CView::FindNextFocusable(active->GetNextSibling())
                                 : CView::FindPrevFocusable(active->GetPrevSibling());
}

// The direction is that of the search: kForward begins at the first child, so a focus that leaves
// the last item forward lands on the first.
CView* CContainer::FindFromFarEnd(Direction direction) {
    const CView* host = GetChildHost();
    return direction == kForward ? CView::FindNextFocusable(host->GetFirstChild())
                                 : CView::FindPrevFocusable(host->GetLastChild());
}

void CContainer::PassFocusUp() {
    // FocusChainView still names the reporting child here, and must be read before this view
    // replaces it for the parent.
    view_->SetActiveChild(FocusChainView);
    FocusChainView = view_;
    view_->NotifyParent(NOTIFY_CHILD_FOCUSED);
}

void CContainer::RestoreOwnOrder() {
    CView* parent = view_->GetParent();
    if (!parent || !parent->GetLayout()) return;
    parent->GetLayout()->ApplyItemOrder(parent);
    view_->NotifyParent(NOTIFY_ITEM_ORDER);
}

void CContainer::FillWidthWith(CView* panel) {
    CControl::OnWidthChanged();
    UpdateWidth(panel, innerView_->GetWidth());
}

void CContainer::FillHeightWith(CView* panel) {
    CControl::OnHeightChanged();
    UpdateHeight(panel, innerView_->GetHeight());
}

void CContainer::FitHeightToContent(CView* panel, int32_t contentHeight) {
    if (!panel->GetAutoSizeHeight()) return FillHeightWith(panel);
    // The height is stored before the updates, so a size handler that comes back with the same one
    // stops here. With 40, 40 and 55 in turn, the second call changes nothing.
    if (std::exchange(fittedHeight_, contentHeight) == contentHeight) return;
    UpdateHeight(innerView_, contentHeight);
    UpdateHeight(panel, contentHeight);
}

void CContainer::FollowContentHeight(CView* panel) {
    // Turning the panel's flag on also keeps a second call from adding another watch.
    if (view_->GetAutoSizeHeight() && !panel->GetAutoSizeHeight()) {
        panel->SetAutoSizeHeight(true);
        panel->Watch(VIEW_LAID_OUT, [this] { OnHeightChanged(); });
    }
    OnHeightChanged();
}
