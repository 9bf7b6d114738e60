// How a view finds its place in hit tests and focus searches, and hands events to its controller.
#include "gui/toolkit/view.h"
#include "gui/toolkit/view_controller.h"
#include "platform/runtime/fallible.h"

// The list runs from the view up to the root, and its references keep them alive while a handler
// changes the tree. A null view gives an empty list.
std::vector<Ref<CView>> HoldWithAncestors(CView* view) {
    std::vector<Ref<CView>> held;
    for (; view; view = view->GetParent()) held.emplace_back(view);
    return held;
}

// The right and bottom edges are exclusive: with absX_ 10 and width_ 5, x from 10 to 14 hits and
// 15 belongs to the neighbour. A view of no width or height is never hit.
bool CView::HitTestSelf(int32_t x, int32_t y) const {
    return x >= absX_ && x < absX_ + width_ && y >= absY_ && y < absY_ + height_;
}

// Children are asked from last to first, as later ones lie on top. Without clipping, a child can
// be hit outside its parent's bounds.
CView* CView::HitTest(int32_t x, int32_t y, bool hitTestableOnly) {
    if (!visible_) return nullptr;
    const bool inside = HitTestSelf(x, y);
    if (clipChildren_ && !inside) return nullptr;
    for (CView* child = lastChild_; child; child = child->prevSibling_) {
        CView* hit = child->HitTest(x, y, hitTestableOnly);
        // A refused hit does not end the search: the siblings beneath are tried next, then this
        // view.
        if (hit && (!hitTestableOnly || hit->hitTestable_)) return hit;
    }
    // This view does not check its own hitTestable_; its caller in the recursion does, so the view
    // the search began at may be returned without it.
    return inside ? this : nullptr;
}

bool CView::CanTakeFocus() const { return controller_ && focusable_ && enabled_; }

// Searches depth first through start and its later siblings, a view before its descendants. The
// active child's branch goes first: with children A, B, C and B active, the order is B, C, then A.
// An invisible view hides its descendants, a disabled one does not.
CView* CView::FindNextFocusable(CView* start) {
    for (CView* view = start; view; view = view->nextSibling_) {
        if (!view->visible_) continue;
        if (view->CanTakeFocus()) return view;
        if (CView* found = FindNextFocusable(view->activeChild_)) return found;
        if (CView* found = FindNextFocusable(view->firstChild_)) return found;
    }
    return nullptr;
}

CView* CView::FindPrevFocusable(CView* start) {
    for (CView* view = start; view; view = view->prevSibling_) {
        if (!view->visible_) continue;
        if (view->CanTakeFocus()) return view;
        if (CView* found = FindPrevFocusable(view->activeChild_)) return found;
        if (CView* found = FindPrevFocusable(view->lastChild_)) return found;
    }
    return nullptr;
}

void CView::UpdateActiveLeaf() {
    if (!trackActiveLeaf_) return;
    // The old leaf is forgotten before its controller is told. A leaf that stays the same is still
    // told twice, off and then on.
    if (CView* previous = std::exchange(activeLeaf_, nullptr)) previous->MarkActiveLeaf(false);
    CView* leaf = activeChild_;
    while (leaf && leaf->activeChild_) leaf = leaf->activeChild_;
    // Null when there is no active child, as this view does not count as its own leaf.
    activeLeaf_ = leaf;
    if (leaf) leaf->MarkActiveLeaf(true);
}

void CView::MarkActiveLeaf(bool on) {
    // Set first, so that the controller finds the new state when it is told.
    isActiveLeaf_ = on;
    if (controller_) controller_->OnActiveLeafChanged();
}

bool CView::OnKey(uint32_t action) {
    // The handler may drop the last other reference to this view; this one keeps it alive until
    // the call returns.
    const Ref<CView> hold(this);
    return controller_ && controller_->OnKeyAction(action);
}

void CView::OnFocus() {
    const Ref<CView> hold(this);
    if (controller_) controller_->OnFocus();
}

void CView::OnBlur() {
    const Ref<CView> hold(this);
    if (controller_) controller_->OnBlur();
}

void CView::OnTimer(uint32_t value) {
    const Ref<CView> hold(this);
    if (controller_) controller_->OnTimer(value);
}

void CView::Deliver(PointerEvent event, int32_t x, int32_t y, uint32_t flags, CView* hit) {
    const Ref<CView> hold(this);
    if (controller_) (controller_->*event)(x, y, flags, hit);
}

// The event goes to one controller at most; climbing further is up to that controller's handler.
// With no receiver it is dropped.
void CView::DeliverOrBubble(PointerEvent event, int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (CView* receiver = controller_ ? this : GetControlledAncestor()) receiver->Deliver(event, x, y, flags, hit);
}

void CView::OnPointerDown(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    DeliverOrBubble(&CViewController::OnPointerDown, x, y, flags, hit);
}

void CView::OnPointerUp(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    DeliverOrBubble(&CViewController::OnPointerUp, x, y, flags, hit);
}

void CView::OnPointerUpOutside(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    DeliverOrBubble(&CViewController::OnPointerUpOutside, x, y, flags, hit);
}

void CView::OnPointerEnter(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    DeliverOrBubble(&CViewController::OnPointerEnter, x, y, flags, hit);
}

void CView::OnPointerLeave(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    DeliverOrBubble(&CViewController::OnPointerLeave, x, y, flags, hit);
}

// Unlike the events above, a click is not passed over a view without a controller: it ends there,
// even when it came up from a child.
void CView::OnClick(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    Deliver(&CViewController::OnClick, x, y, flags, hit);
}

void CView::OnThirdButton(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    Deliver(&CViewController::OnThirdButton, x, y, flags, hit);
}

void CView::OnDrag(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    Deliver(&CViewController::OnDrag, x, y, flags, hit);
}

void CView::SendNotification(uint32_t code) {
    const Ref<CView> hold(this);
    if (controller_) controller_->OnNotify(code);
}

void CView::NotifyParent(uint32_t code) {
    if (CView* ancestor = GetControlledAncestor()) ancestor->SendNotification(code);
}

// A child may take itself or others out of the tree as it is told, so the children are those of the moment the
// notification started; one that has left since is not told.
void CView::NotifyTree(uint32_t code) {
    const Ref<CView> hold(this);
    // Told before the children are listed, so the list reflects what this handler added or
    // removed.
    SendNotification(code);
    std::vector<Ref<CView>> children;
    bool listed = true;
    for (CView* child = firstChild_; child && listed; child = child->nextSibling_) {
        listed = TryAppend(children, Ref<CView>(child));
    }
    // Nobody is told while the list is built, so a list cut short can be dropped without telling a
    // child twice.
    if (listed) {
        for (const Ref<CView>& child : children) {
            if (child->parent_ == this) child->NotifyTree(code);
        }
        return;
    }
    // Without memory for the list, the next child is held instead: only one that removes the next as well ends it.
    for (Ref<CView> child(firstChild_); child && child->parent_ == this;) {
        // Taken before the child is told, since its sibling link may change when it leaves the
        // tree.
        Ref<CView> next(child->nextSibling_);
        child->NotifyTree(code);
        child = std::move(next);
    }
}
