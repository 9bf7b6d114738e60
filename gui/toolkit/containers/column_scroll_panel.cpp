#include "gui/toolkit/containers/column_scroll_panel.h"

#include "engine/boot/key_actions.h"
#include "gui/toolkit/layouts/axis.h"

CColumnScrollPanel::CColumnScrollPanel(CView* parent) : CScrollingContainer(parent, SCROLL_HORIZONTAL) {
    panel_->SetLayout(layout_.get());
    panel_->Watch(VIEW_LAID_OUT, [this] { Arrange(); });
}

void CColumnScrollPanel::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    const SCROLL_AXIS axis = LayoutParam(PROP_LIST_ORIENTATION) == 0 ? AXIS_VERTICAL : AXIS_HORIZONTAL;
    layout_->SetAxis(axis);
    layout_->margin = ScaleAlong(axis, LayoutParam(PROP_LIST_START));
    layout_->spacing = ScaleAlong(axis, LayoutParam(PROP_LIST_SPACING));
    layout_->Layout(panel_);
    Arrange();
}

// The panel is as long as its items.
void CColumnScrollPanel::Arrange() {
    const bool vertical = layout_->Axis() == AXIS_VERTICAL;
    const int32_t extra = LayoutParam(PROP_LIST_EXTRA_BREADTH);
    const int32_t width = view_->GetWidth() - 2 * contentInsetX + (vertical ? extra : 0);
    const int32_t height = view_->GetHeight() - 2 * contentInsetY + (vertical ? 0 : extra);
    UpdateSize(innerView_, width, height);
    UpdateSize(scrollView_->GetView(), width, height);
    UpdateSize(panel_, vertical ? width : layout_->ContentLength(), vertical ? layout_->ContentLength() : height);
}

void CColumnScrollPanel::ResetScroll() {
    layout_->Layout(panel_);
    UpdatePosition(panel_, 0, 0);
}

void CColumnScrollPanel::BindValue(ValueBytes value, uint32_t option) {
    CControl::BindValue(std::move(value), option);
    std::span<const uint8_t> ids = value_;
    for (CView* item : layout_->Items()) {
        if (ids.size() < sizeof(uint16_t)) break;
        item->SetId(ValueAs<uint16_t>(ids));
        ids = ids.subspan(sizeof(uint16_t));
    }
}

std::vector<uint16_t> CColumnScrollPanel::ItemIds() const {
    std::vector<uint16_t> ids;
    for (const CView* item : layout_->Items()) ids.push_back(static_cast<uint16_t>(item->GetId()));
    return ids;
}

void CColumnScrollPanel::OnPointerUp(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* /*hit*/) {
    if (layout_->Items().empty()) return;
    layout_->ApplyItemOrder(panel_);
    CEventManager::Instance().Reorder(layout_->Items());
    std::vector<uint16_t> ids = ItemIds();
    if (actionCode_ != UINT64_MAX) ReportAlways(CONTROL_EVENT_ACTIVATED, ids.data());
}

bool CColumnScrollPanel::OnKeyAction(uint32_t action) {
    if (action == KEY_ACTION_HOME) return FocusEndOfFocusList(layout_->Axis(), EDGE_START);
    if (action == KEY_ACTION_END) return FocusEndOfFocusList(layout_->Axis(), EDGE_END);
    const std::optional<Direction> direction = DirectionOf(action);
    if (!direction) return false;
    CView* target = FindBeyondActiveChild(*direction);
    Reveal(target, layout_->Axis(), *direction);
    if (!Focus(target)) view_->NotifyParent(*direction == kForward ? NOTIFY_KEY_DOWN : NOTIFY_KEY_UP);
    return true;
}

// A row takes Left and Right; a column takes the other keys that move the focus, except Tab.
bool CColumnScrollPanel::TakesKey(uint32_t notification) const {
    const uint32_t action = KeyActionOf(notification);
    if (action == KEY_ACTION_NONE || action == KEY_ACTION_TAB) return false;
    const bool sideways = action == KEY_ACTION_LEFT || action == KEY_ACTION_RIGHT;
    return sideways == (layout_->Axis() == AXIS_HORIZONTAL);
}

// For a focus that arrives from outside. An item that shows in part stays put, as the pointer may be holding it.
void CColumnScrollPanel::RevealIfOutOfSight(CView* item) {
    if (!item || item->GetParent() != panel_) return;
    const SCROLL_AXIS axis = layout_->Axis();
    const int32_t start = PositionAlong(axis, panel_) + PositionAlong(axis, item);
    if (start + LengthAlong(axis, item) <= 0) Reveal(item, axis, EDGE_START);
    if (start >= LengthAlong(axis, innerView_)) Reveal(item, axis, EDGE_END);
}

void CColumnScrollPanel::OnNotify(uint32_t code) {
    if (code == NOTIFY_CHILD_FOCUSED) {
        RevealIfOutOfSight(FocusChainView);
        PassFocusUp();
        view_->UpdateActiveLeaf();
    } else if (TakesKey(code)) {
        OnKeyAction(KeyActionOf(code));
    } else if (code != NOTIFY_CHILD_BLURRED) {
        view_->NotifyParent(code);
    }
}
