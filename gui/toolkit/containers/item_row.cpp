/*
 * Lays controls side by side over a bar and answers the notifications they send. Arrow keys and
 * Tab cycle the focus within the row or go on to the parent, depending on the mode. Focus and
 * pointer reports light or clear the bar, and childFocused_ lets the focus prevail over the
 * pointer.
 */
#include "gui/toolkit/containers/item_row.h"

#include <algorithm>

#include "gui/toolkit/view_updates.h"

namespace {

constexpr int32_t kSideBarInset = 3;

}  // namespace

CItemRow::CItemRow(CView* parent) : CContainer(parent), sideBar_(new CView(innerView_)), flow_(new CView(innerView_)) {
    // A drop-down hangs out of its row.
    innerView_->SetClipChildren(false);
    sideBar_->SetY(kSideBarInset);
    flow_->SetLayout(layout_.get());
}

void CItemRow::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    for (const PROPERTY_NODE& property : properties) {
        if (property.id == PROP_ROW_MODE) mode_ = property.U32();
    }
    layout_->gaps = ScaledGaps();
    layout_->rightAligned = mode_ == ROW_MODE_RIGHT_ALIGNED;
    layout_->Layout(flow_);
    UpdateY(sideBar_, innerView_->GetY() + kSideBarInset);
    // Comes last because it calls OnHeightChanged, which reads the content height of the layout
    // and so needs the layout pass done.
    FollowContentHeight(flow_);
}

void CItemRow::OnWidthChanged() {
    FillWidthWith(flow_);
    UpdateWidth(sideBar_, innerView_->GetWidth());
}

void CItemRow::OnHeightChanged() {
    FitHeightToContent(flow_, layout_->ContentHeight());
    // An inner height of 40 leaves 34 for the bar; one of 5 gives 0 rather than -1.
    UpdateHeight(sideBar_, std::max(innerView_->GetHeight() - 2 * kSideBarInset, 0));
}

void CItemRow::OnNotify(uint32_t code) {
    switch (code) {
    case NOTIFY_ITEM_ORDER: return RestoreOwnOrder();
    case NOTIFY_KEY_LEFT:
    case NOTIFY_KEY_RIGHT:
    case NOTIFY_KEY_TAB: return OnKeyNotification(code);
    case NOTIFY_CHILD_FOCUSED:
        PassFocusUp();
        // Set before the highlight is chosen, or ShowHighlight could pick the hover color for a
        // focused row.
        childFocused_ = true;
        ShowHighlight();
        return ReportAlways(CONTROL_EVENT_ROW_FOCUS);
    case NOTIFY_CHILD_BLURRED: {
        view_->NotifyParent(code);
        childFocused_ = false;
        HideHighlight();
        // It is the presence of a value that tells the owner that the focus has left.
        uint32_t leaving = CONTROL_EVENT_ROW_FOCUS;
        return ReportAlways(CONTROL_EVENT_ROW_FOCUS, &leaving);
    }
    case NOTIFY_CHILD_HOVERED: return ShowHighlight();
    case NOTIFY_CHILD_UNHOVERED:
        if (!childFocused_) HideHighlight();
        return;
    default: return view_->NotifyParent(code);
    }
}

void CItemRow::OnKeyNotification(uint32_t code) {
    // Tab cycles in ROW_MODE_CYCLE alone, the arrows in every mode but ROW_MODE_PASS_KEYS. In
    // ROW_MODE_RIGHT_ALIGNED, Right on the last control goes to the first, while Tab goes to the
    // parent.
    const bool cycles = code == NOTIFY_KEY_TAB ? mode_ == ROW_MODE_CYCLE : mode_ != ROW_MODE_PASS_KEYS;
    if (!cycles) return view_->NotifyParent(code);
    const Direction direction = code == NOTIFY_KEY_LEFT ? kBackward : kForward;
    if (!Focus(FindBeyondActiveChild(direction))) Focus(FindFromFarEnd(direction));
}

void CItemRow::ShowHighlight() {
    if (ShowPicture(view_, pictures[LOOK_FOCUSED])) return;
    // A hover color of 0 counts as not set, and the focus color stands in.
    const bool hoverColor = !childFocused_ && backColors[LOOK_HOVERED] != 0;
    ApplyBackColor(sideBar_, backColors[hoverColor ? LOOK_HOVERED : LOOK_FOCUSED]);
}

void CItemRow::HideHighlight() {
    HidePicture(view_);
    UpdateBackColor(sideBar_, 0);
}
