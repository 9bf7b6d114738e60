#include "gui/toolkit/containers/animated_list_container.h"

#include "engine/boot/key_actions.h"
#include "gui/toolkit/layouts/axis.h"

CAnimatedListContainer::CAnimatedListContainer(CView* parent) : CContainer(parent), list_(new CView(innerView_)) {
    list_->SetVisible(false);
    list_->SetLayout(layout_.get());
}

void CAnimatedListContainer::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    const auto axis = static_cast<SCROLL_AXIS>(LayoutParam(PROP_LIST_ORIENTATION));
    if (axis == AXIS_VERTICAL || axis == AXIS_HORIZONTAL) {
        layout_->axis = axis;
        layout_->start = ScaleAlong(axis, LayoutParam(PROP_LIST_START));
        layout_->spacing = ScaleAlong(axis, LayoutParam(PROP_LIST_SPACING));
    }
    ShowPicture(list_, pictures[LOOK_NORMAL]);
    layout_->Layout(list_);
}

void CAnimatedListContainer::OnPointerEnter(int32_t x, int32_t y, uint32_t /*flags*/, CView* /*hit*/) {
    constexpr int32_t kCorner = 20;
    if (slide_.IsRunning() || open_ || x < view_->GetWidth() - kCorner || y > kCorner) return;
    if (!restingX_) restingX_ = view_->GetX();
    Slide(true);
}

void CAnimatedListContainer::OnPointerLeave(int32_t x, int32_t /*y*/, uint32_t /*flags*/, CView* hit) {
    if (!slide_.IsRunning() && open_ && x + (hit ? hit : view_)->GetAbsX() < *restingX_) Slide(false);
}

void CAnimatedListContainer::Slide(bool open) {
    open_ = open;
    slide_.Start();
    for (CView* item : layout_->Items()) CEventManager::Instance().RegisterFocusable(item, open);
}

void CAnimatedListContainer::OnAnimationStep(uint32_t /*id*/, double progress) {
    const int32_t inside = *restingX_;
    const int32_t outside = inside + view_->GetWidth();
    UpdateX(view_, open_ ? Interpolate(outside, inside, progress) : Interpolate(inside, outside, progress));
    UpdateVisible(view_, true);
    UpdateVisible(list_, true);
}

void CAnimatedListContainer::OnAnimationEnd(uint32_t /*id*/) {
    if (open_) return;
    // The empty container returns to its place, or the pointer could never touch its corner again.
    list_->SetVisible(false);
    UpdateX(view_, *restingX_);
    CEventManager::Instance().GetFocus();
}

bool CAnimatedListContainer::OnKeyAction(uint32_t action) {
    return (action == KEY_ACTION_UP || action == KEY_ACTION_DOWN) && Focus(FindBeyondActiveChild(*DirectionOf(action)));
}

void CAnimatedListContainer::OnNotify(uint32_t code) {
    if (code == NOTIFY_KEY_UP || code == NOTIFY_KEY_DOWN) {
        OnKeyAction(KeyActionOf(code));
    } else if (code == NOTIFY_CHILD_FOCUSED) {
        PassFocusUp();
    } else {
        view_->NotifyParent(code);
    }
}
