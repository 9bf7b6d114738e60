#include "gui/toolkit/containers/vertical_list_container.h"

#include <algorithm>

#include "engine/boot/key_actions.h"
#include "gui/toolkit/layouts/axis.h"

CVerticalListContainer::CVerticalListContainer(CView* parent) : CScrollingContainer(parent, SCROLL_VERTICAL) {
    SetOwner(&kTag);
    panel_->SetAutoSizeHeight(true);
    panel_->SetLayout(layout_.get());
}

void CVerticalListContainer::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    layout_->start = ScaleX(LayoutParam(PROP_LIST_START));
    layout_->spacing = ScaleX(LayoutParam(PROP_LIST_SPACING));
    layout_->Layout(panel_);
}

bool CVerticalListContainer::OnKeyAction(uint32_t action) {
    switch (action) {
    case KEY_ACTION_UP: Step(kBackward); break;
    case KEY_ACTION_DOWN: Step(kForward); break;
    case KEY_ACTION_PAGE_UP: ScrollPage(kBackward); break;
    case KEY_ACTION_PAGE_DOWN: ScrollPage(kForward); break;
    case KEY_ACTION_HOME: Focus(ScrollToEnd(EDGE_START)); break;
    case KEY_ACTION_END: Focus(ScrollToEnd(EDGE_END)); break;
    case KEY_ACTION_SHOW_LAST:
        if (CView* last = ScrollToEnd(EDGE_END)) {
            last->OnFocus();
            last->OnBlur();
        }
        break;
    default: return false;
    }
    return true;
}

// Past the outermost focusable item the list still scrolls, to show the texts beyond it.
void CVerticalListContainer::Step(Direction direction) {
    if (!view_->GetActiveChild()) return;
    CView* target = FindBeyondActiveChild(direction);
    Reveal(target, AXIS_VERTICAL, direction);
    Focus(target ? target : ScrollToEnd(direction));
}

CView* CVerticalListContainer::ScrollToEnd(SCROLL_EDGE edge) {
    const bool top = edge == EDGE_START;
    CView* item = top ? panel_->GetFirstChild() : panel_->GetLastChild();
    while (item && !item->IsVisible()) item = top ? item->GetNextSibling() : item->GetPrevSibling();
    if (!item) return nullptr;
    if (panel_->GetHeight() > innerView_->GetHeight()) {
        AnimateAlignChild(panel_, item, innerView_, layout_->spacing, AXIS_VERTICAL, edge);
    }
    return top ? CView::FindNextFocusable(item) : CView::FindPrevFocusable(item);
}

int32_t CVerticalListContainer::RoomToScroll(SCROLL_EDGE edge) const {
    return edge == EDGE_START ? -panel_->GetY() : panel_->GetY() + panel_->GetHeight() - innerView_->GetHeight();
}

void CVerticalListContainer::ScrollPage(Direction direction) {
    const int32_t distance = std::min(PageLength(direction), RoomToScroll(direction));
    if (panel_->GetHeight() < view_->GetHeight() || distance <= 0) return;
    panel_->SetY(panel_->GetY() + (direction == kForward ? -distance : distance));
    FocusFirstInSight();
}

// An item that the edge cuts is shown whole on the next page, unless it fills this one.
int32_t CVerticalListContainer::PageLength(Direction direction) const {
    const int32_t height = view_->GetHeight();
    const int32_t edge = direction == kForward ? height : 0;
    for (const CView* item : layout_->Items()) {
        const int32_t top = view_->LocalYOf(item);
        const int32_t bottom = top + item->GetHeight();
        if (!item->IsVisible() || top >= edge || bottom <= edge) continue;
        const int32_t length = direction == kForward ? top : height - bottom;
        return length > 0 ? length : height;
    }
    return height;
}

void CVerticalListContainer::FocusFirstInSight() {
    for (CView* item : layout_->Items()) {
        CView* target = CView::FindNextFocusable(item);
        if (!target) return;
        const int32_t top = view_->LocalYOf(target);
        if (top > 0 && top < view_->GetHeight()) {
            Focus(target);
            return;
        }
    }
}

void CVerticalListContainer::EnsureVisible(CView* item) {
    if (!item || !panel_->Contains(item)) return;
    for (const SCROLL_EDGE edge : {EDGE_END, EDGE_START}) {
        if (!Overhangs(AXIS_VERTICAL, edge, item, innerView_)) continue;
        return AlignChild(panel_, item, innerView_, ScaleY(LayoutParam(PROP_LIST_SPACING)), edge);
    }
}

void CVerticalListContainer::OnNotify(uint32_t code) {
    switch (code) {
    case NOTIFY_ITEM_ORDER:
        RestoreOwnOrder();
        view_->Invalidate();
        break;
    case NOTIFY_ENSURE_VISIBLE: EnsureVisible(FocusChainView); break;
    case NOTIFY_CHILD_FOCUSED:
        PassFocusUp();
        view_->UpdateActiveLeaf();
        break;
    case NOTIFY_CHILD_BLURRED: break;
    default:
        if (!OnKeyAction(KeyActionOf(code))) view_->NotifyParent(code);
    }
}
