/*
 * Moves the focus along a row of items by the arrow keys, Home and End. Arrow notifications from
 * the items join the key actions in Step, which scrolls its target into view before focusing it. A
 * focus report makes the item the active child, from which the next step starts.
 */
#include "gui/toolkit/containers/horizontal_list_container.h"

#include "engine/boot/key_actions.h"

CHorizontalListContainer::CHorizontalListContainer(CView* parent) : CScrollingContainer(parent, SCROLL_HORIZONTAL) {
    SetOwner(&kTag);
    panel_->SetAutoSizeWidth(true);
    panel_->SetLayout(layout_.get());
}

void CHorizontalListContainer::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    for (const PROPERTY_NODE& property : properties) {
        if (property.id == PROP_ACTIVATE_FOCUSED_ITEM) activateOnFocus_ = property.Flag();
        if (property.id == PROP_NO_WRAP) wraps_ = !property.Flag();
    }
    layout_->start = ScaleX(LayoutParam(PROP_LIST_START));
    layout_->spacing = ScaleX(LayoutParam(PROP_LIST_SPACING));
    layout_->Layout(panel_);
}

bool CHorizontalListContainer::OnKeyAction(uint32_t action) {
    if (action == KEY_ACTION_HOME) return FocusEndOfFocusList(AXIS_HORIZONTAL, EDGE_START);
    if (action == KEY_ACTION_END) return FocusEndOfFocusList(AXIS_HORIZONTAL, EDGE_END);
    const std::optional<Direction> direction = DirectionOf(action);
    return direction && Step(*direction);
}

bool CHorizontalListContainer::Step(Direction direction) {
    CView* target = FindBeyondActiveChild(direction);
    SCROLL_EDGE edge = direction;
    // Wrapping needs an active child: without one, the null target means no starting point rather
    // than the end of the row.
    if (!target && wraps_ && view_->GetActiveChild()) {
        target = FindFromFarEnd(direction);
        // The target is now at the opposite end: Right on the last item goes to the first,
        // revealed at the start edge.
        edge = direction == kForward ? EDGE_START : EDGE_END;
    }
    if (!target) {
        if (!wraps_ && direction == kBackward) view_->NotifyParent(NOTIFY_KEY_LEFT);
        return false;
    }
    // Reveal and Focus may run handlers that drop the item or this container, so the target is
    // held and the flag copied first. After Focus no member is read.
    const Ref<CView> keepAlive(target);
    const bool activate = activateOnFocus_;
    Reveal(target, AXIS_HORIZONTAL, edge);
    Focus(target);
    if (activate) target->OnKey(KEY_ACTION_ENTER);
    return true;
}

void CHorizontalListContainer::OnNotify(uint32_t code) {
    if (code == NOTIFY_KEY_LEFT || code == NOTIFY_KEY_RIGHT) {
        OnKeyAction(KeyActionOf(code));
    } else if (code == NOTIFY_CHILD_FOCUSED) {
        PassFocusUp();
        view_->UpdateActiveLeaf();
    } else {
        view_->NotifyParent(code);
    }
}
