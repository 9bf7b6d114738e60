#include "gui/toolkit/containers/column_scroll_panel.h"

#include <algorithm>
#include <utility>

#include "engine/boot/key_actions.h"
#include "gui/toolkit/layouts/axis.h"
#include "gui/toolkit/layouts/draggable.h"

namespace {

constexpr uint8_t kOpaque = 0xFF;

}  // namespace

CColumnScrollPanel::CColumnScrollPanel(CView* parent) : CScrollingContainer(parent, SCROLL_HORIZONTAL) {
    panel_->SetLayout(layout_.get());
    panel_->Watch(VIEW_LAID_OUT, [this] { Arrange(); });
    // The pointer can drag the strip as well.
    panel_->Watch(VIEW_X_CHANGED | VIEW_Y_CHANGED, [this] { ShowWholeItems(); });
}

void CColumnScrollPanel::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    for (const PROPERTY_NODE& property : properties) {
        if (property.id == PROP_WHOLE_ITEMS) wholeItems_ = property.Flag();
    }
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
    ShowWholeItems();
}

void CColumnScrollPanel::ResetScroll() {
    layout_->Layout(panel_);
    UpdatePosition(panel_, 0, 0);
    ShowWholeItems();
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
    // The strip follows an item that was let go beyond its end, unless the item has gone meanwhile.
    const CView* dropped = std::exchange(held_, nullptr);
    if (std::ranges::find(layout_->Items(), dropped) != layout_->Items().end()) RevealWhole(dropped);
    CEventManager::Instance().Reorder(layout_->Items());
    std::vector<uint16_t> ids = ItemIds();
    if (actionCode_ != UINT64_MAX) ReportAlways(CONTROL_EVENT_ACTIVATED, ids.data());
}

bool CColumnScrollPanel::OnKeyAction(uint32_t action) {
    if (action == KEY_ACTION_HOME) return FocusEnd(EDGE_START);
    if (action == KEY_ACTION_END) return FocusEnd(EDGE_END);
    const std::optional<Direction> direction = DirectionOf(action);
    if (!direction) return false;
    CView* target = FindBeyondActiveChild(*direction);
    // Whole items come into sight as they take the focus.
    if (!wholeItems_) Reveal(target, layout_->Axis(), *direction);
    if (!Focus(target)) view_->NotifyParent(*direction == kForward ? NOTIFY_KEY_DOWN : NOTIFY_KEY_UP);
    return true;
}

bool CColumnScrollPanel::FocusEnd(SCROLL_EDGE edge) {
    if (!wholeItems_) return FocusEndOfFocusList(layout_->Axis(), edge);
    CView* target = NavigateFocus(edge == EDGE_START ? FOCUS_FIRST_ENABLED : FOCUS_LAST_ENABLED);
    return target && Focus(target);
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
    if (wholeItems_) return RevealWhole(item);
    const SCROLL_AXIS axis = layout_->Axis();
    const int32_t start = PositionAlong(axis, panel_) + PositionAlong(axis, item);
    if (start + LengthAlong(axis, item) <= 0) Reveal(item, axis, EDGE_START);
    if (start >= LengthAlong(axis, innerView_)) Reveal(item, axis, EDGE_END);
}

// The strip stops where an item starts, or at its own start for the first item, whose margin then shows as well. It
// moves only as far as the item needs, and otherwise settles on the first stop in sight.
void CColumnScrollPanel::RevealWhole(const CView* item) {
    const SCROLL_AXIS axis = layout_->Axis();
    const int32_t room = LengthAlong(axis, innerView_);
    const int32_t shown = -PositionAlong(axis, panel_);
    const auto firstStop = [this, axis, shown](auto&& fits) {
        bool isFirst = true;
        for (const CView* each : layout_->Items()) {
            if (!each->IsVisible()) continue;
            const int32_t stop = isFirst ? 0 : PositionAlong(axis, each);
            isFirst = false;
            if (fits(stop, each)) return stop;
        }
        return shown;
    };
    const int32_t itemStart = PositionAlong(axis, item);
    const int32_t itemEnd = itemStart + LengthAlong(axis, item);
    int32_t stop = shown;
    if (itemStart < shown) {
        stop = firstStop([item](int32_t, const CView* each) { return each == item; });
    } else if (itemEnd > shown + room) {
        stop = firstStop([itemEnd, room](int32_t start, const CView*) { return itemEnd - start <= room; });
    } else {
        stop = firstStop([shown](int32_t start, const CView*) { return start >= shown; });
    }
    MoveAlong(axis, panel_, -stop);
    ShowWholeItems();
}

void CColumnScrollPanel::ShowWholeItems() {
    if (!wholeItems_) return;
    const SCROLL_AXIS axis = layout_->Axis();
    const int32_t shown = -PositionAlong(axis, panel_);
    const int32_t room = LengthAlong(axis, innerView_);
    for (CView* each : layout_->Items()) {
        const int32_t start = PositionAlong(axis, each) - shown;
        // One that the pointer holds stays in sight until it is let go.
        if (IsBeingDragged(each)) held_ = each;
        const bool whole = held_ == each || (start >= 0 && start + LengthAlong(axis, each) <= room);
        each->SetAlpha(whole ? kOpaque : 0);
        each->SetHitTestable(whole);
    }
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
