/*
 * Moves items to the slots that the derived class computes and turns a drag into swaps in the item
 * order. Each move of the held item is confined, compared with the previous position for its
 * direction, and followed by swaps and a new layout. That layout passes over the held item, which
 * reaches its slot with the first layout after it is let go.
 */
#include "gui/toolkit/layouts/reorder_layout.h"

#include <algorithm>

#include "gui/toolkit/layouts/axis.h"
#include "gui/toolkit/layouts/draggable.h"

void CReorderLayout::ChildAdded(CView* view, CView* child) {
    MakeDraggable(child, this, &CReorderLayout::OnDrag);
    CItemLayout::ChildAdded(view, child);
}

void CReorderLayout::PlaceItems(CView* view) {
    // Once nothing is held, the next drag starts afresh from its slot, even with the same item.
    if (std::none_of(items_.begin(), items_.end(), IsBeingDragged)) draggedItem_ = nullptr;
    const std::vector<Slot> slots = ComputeSlots(view);
    for (size_t index = 0; index < items_.size(); ++index) {
        CView* item = items_[index];
        if (item->IsVisible() && !IsBeingDragged(item)) UpdatePosition(item, slots[index].x, slots[index].y);
    }
}

int32_t CReorderLayout::KeepInside(int32_t position, int32_t length, int32_t room, int32_t margin) {
    // With room 100, margin 10 and length 30, positions from 10 to 60 are kept. An item too long
    // for the room starts at the margin.
    return std::max(std::min(position, room - margin - length), margin);
}

size_t CReorderLayout::IndexOf(const CView* item) const {
    return static_cast<size_t>(std::find(items_.begin(), items_.end(), item) - items_.begin());
}

void CReorderLayout::OnDrag(CView* item) {
    CView* view = item->GetParent();
    const Slot home = ComputeSlots(view)[IndexOf(item)];
    // A new drag has no previous position, so the item's slot serves as one and the first move
    // already has a direction.
    if (std::exchange(draggedItem_, item) != item) lastDragPosition_ = Axis() == AXIS_VERTICAL ? home.y : home.x;
    Confine(item);

    // Only in the direction of the move: exactly half way, both swaps would be due, each undoing the other.
    const int32_t position = PositionAlong(Axis(), item);
    const int32_t before = std::exchange(lastDragPosition_, position);
    if (position == before) return;
    // One fast move can pass several neighbours. Each swap changes the slots, so they are computed
    // again for the next comparison.
    while (SwapWithNeighbour(item, position > before)) {
    }
    Layout(view);
}

bool CReorderLayout::SwapWithNeighbour(const CView* item, bool forward) {
    const size_t index = IndexOf(item);
    size_t other = index;
    do {
        // Stepping back from index 0 wraps to the largest size_t, so the one test against the size
        // covers both ends.
        forward ? ++other : --other;
    } while (other < items_.size() && !items_[other]->IsVisible());
    if (other >= items_.size()) return false;

    const SCROLL_AXIS axis = Axis();
    const bool vertical = axis == AXIS_VERTICAL;
    const std::vector<Slot> slots = ComputeSlots(item->GetParent());
    // A neighbour in another row is never swapped with.
    if (!vertical && slots[other].y != slots[index].y) return false;

    const int32_t home = vertical ? slots[index].y : slots[index].x;
    const int32_t middle = (vertical ? slots[other].y : slots[other].x) + LengthAlong(axis, items_[other]) / 2;
    const int32_t start = PositionAlong(axis, item);
    const int32_t length = LengthAlong(axis, item);
    // The item must have moved by half its own length and reached the neighbour's middle. An item
    // 100 long next to one 10 long reaches that middle after 5 pixels, but has to travel 50.
    const bool passed = forward ? start >= home + length / 2 && start + length >= middle
                                : start + length / 2 <= home && start <= middle;
    if (passed) std::swap(items_[index], items_[other]);
    return passed;
}
