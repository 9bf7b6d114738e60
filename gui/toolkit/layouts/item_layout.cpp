#include "gui/toolkit/layouts/item_layout.h"

#include <algorithm>

#include "gui/toolkit/view.h"

void CItemLayout::Layout(CView* view) {
    // Every child that moves asks for another layout. Nested, a long list would overflow the stack.
    if (placing_) return;
    if (view->LayoutHeld()) return view->MarkLayoutPending();
    placing_ = true;
    {
        // Each item moved would size the view around all of them again; PlaceItems does that once at its end.
        ScopedLayoutHold hold(view);
        PlaceItems(view);
    }
    placing_ = false;
}

void CItemLayout::ChildAdded(CView* view, CView* child) {
    AddItem(child);
    Layout(view);
}

// A list that shrinks loses its last items, so the search starts at the end.
void CItemLayout::ChildRemoved(CView* view, CView* child) {
    const auto found = std::find(items_.rbegin(), items_.rend(), child);
    if (found != items_.rend()) items_.erase(std::next(found).base());
    Layout(view);
}

// Each item moved records its area, so items that already stand last and in their order are left where they are.
void CItemLayout::ApplyItemOrder(CView* view) {
    if (!view || items_.empty()) return;
    if (!EndsWithItems(view)) {
        for (CView* item : items_) view->MoveChildToTop(item);
    }
    Layout(view);
}

bool CItemLayout::EndsWithItems(const CView* view) const {
    const CView* child = view->GetLastChild();
    for (auto item = items_.rbegin(); item != items_.rend(); ++item, child = child->GetPrevSibling()) {
        if (child != *item) return false;
    }
    return true;
}
