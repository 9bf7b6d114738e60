/*
 * Finds the view under the pointer for each report and passes the event on in that view's
 * coordinates. A press picks the view that gets the later drags, the release and the click,
 * wherever the pointer is by then; without a press, moves go to the view below the pointer.
 * Handlers may change the tree or the focus, so state is cleared before they are called, and views
 * are held during the calls and looked up or checked again after them.
 */
#include "gui/toolkit/pointer_dispatcher.h"

#include "gui/toolkit/focus_manager.h"
#include "gui/toolkit/view.h"

namespace {

constexpr int32_t kClickTolerance = 20;
constexpr CPointerDispatcher::Point kNoPress{-1, -1};

// Each axis is tested by itself and the limit is included: 80 to 120 are near 100.
bool IsNear(int32_t a, int32_t b) { return a - b <= kClickTolerance && b - a <= kClickTolerance; }

// Delivers an event with the screen position made relative to the view.
void Send(CView* view, void (CView::*event)(int32_t, int32_t, uint32_t, CView*), int32_t x, int32_t y, uint32_t flags,
          CView* hit) {
    // The handler may take the view out of the tree, so the view and its ancestors are held until
    // it returns.
    const auto held = HoldWithAncestors(view);
    (view->*event)(x - view->GetAbsX(), y - view->GetAbsY(), flags, hit);
}

}  // namespace

CPointerDispatcher& CPointerDispatcher::Instance() {
    // Never destroyed, so the handler registered with the event manager stays valid.
    static CPointerDispatcher* instance = new CPointerDispatcher;
    return *instance;
}

CPointerDispatcher::CPointerDispatcher() {
    CEventManager::Instance().AddPointerHandler(this);
    CFocusManager::Instance();
}

// The three pointers hold no references. A subtree that goes away has to be forgotten here, or a
// later event would follow a dangling pointer.
void CPointerDispatcher::ForgetSubtree(const CView* view) {
    for (CView** reference : {&inputRoot_, &pressedView_, &hoverView_}) {
        if (view->Contains(*reference)) *reference = nullptr;
    }
}

CView* CPointerDispatcher::Hit(int32_t x, int32_t y) const {
    return inputRoot_ ? inputRoot_->HitTest(x, y, true) : nullptr;
}

void CPointerDispatcher::OnMove(int32_t x, int32_t y, uint32_t flags) {
    if (inputRoot_) TrackMove(x, y, flags);
    // Cleared after the handlers have run, so that on the first move they can still read where the
    // press began.
    press = kNoPress;
}

void CPointerDispatcher::TrackMove(int32_t x, int32_t y, uint32_t flags) {
    CView* hit = Hit(x, y);
    if (hoverView_ && hoverView_ != hit) {
        CView* left = std::exchange(hoverView_, nullptr);
        Send(left, &CView::OnPointerLeave, x, y, flags, left);
        hit = Hit(x, y);  // the handler may have changed the tree
    }
    // A drag is sent to the pressed view, so the view under the pointer, passed along as an
    // argument, needs a reference of its own.
    const Ref<CView> hold(hit);
    if (pressedView_) {
        Send(pressedView_, &CView::OnDrag, x, y, flags, hit);
    } else if (hit) {
        hoverView_ = hit;
        // Sent for every such move, not only for the first one over a view.
        Send(hit, &CView::OnPointerEnter, x, y, flags, hit);
    }
}

void CPointerDispatcher::OnLeftDown(int32_t x, int32_t y, uint32_t flags) {
    CView* hit = Hit(x, y);
    if (!hit) return;
    // Set before the handler runs, so that ForgetSubtree can clear it if the handler removes the
    // view.
    pressedView_ = hit;
    leftHeld_ = true;
    Send(hit, &CView::OnPointerDown, x, y, flags, hit);
    press = {x, y};
}

void CPointerDispatcher::OnLeftUp(int32_t x, int32_t y, uint32_t flags) {
    leftHeld_ = false;
    if (inputRoot_ && pressedView_) FinishPress(x, y, flags);
    press = kNoPress;
}

void CPointerDispatcher::FinishPress(int32_t x, int32_t y, uint32_t flags) {
    CFocusManager& focus = CFocusManager::Instance();
    const Ref<CView> hit(Hit(x, y));
    const Ref<CView> pressed(std::exchange(pressedView_, nullptr));
    // Each of the handlers below may rebuild the page; a view that left it hears no more.
    const auto isShown = [&] { return inputRoot_ && inputRoot_->Contains(pressed.get()); };

    CView* focused = focus.FocusedView();
    // Decided before any handler runs, as those may move the focus themselves.
    const bool focusElsewhere = focused && focused != pressed.get();
    if (focusElsewhere) {
        const auto held = HoldWithAncestors(focused);
        // The coordinates are relative to the view under the pointer, and to the focused view only
        // when there is none.
        const CView* origin = hit ? hit.get() : focused;
        focused->OnPointerUpOutside(x - origin->GetAbsX(), y - origin->GetAbsY(), flags, hit.get());
    }
    if (isShown()) Send(pressed.get(), &CView::OnPointerUp, x, y, flags, hit.get());

    // After a press at (100, 100), a release at (120, 80) is still a click and one at (121, 100)
    // is not. The release event above is sent in both cases.
    if (!IsNear(x, press.x) || !IsNear(y, press.y)) return;
    // The focus moves before the click is sent, so the click's handler already finds it in its new
    // place.
    if (focusElsewhere) focus.SetFocus(pressed.get());
    if (isShown()) Send(pressed.get(), &CView::OnClick, x, y, flags, hit.get());
}

void CPointerDispatcher::OnRightDown(int32_t x, int32_t y, uint32_t /*flags*/) {
    // A right press sends no event itself, but the moves that follow reach this view as drags.
    if (CView* hit = Hit(x, y)) pressedView_ = hit;
}

void CPointerDispatcher::OnRightUp(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/) {
    // While the left button is held, its own release ends the press.
    if (!leftHeld_) pressedView_ = nullptr;
}

void CPointerDispatcher::OnThirdButton(int32_t x, int32_t y, uint32_t flags) {
    if (CView* hit = Hit(x, y)) Send(hit, &CView::OnThirdButton, x, y, flags, hit);
}
