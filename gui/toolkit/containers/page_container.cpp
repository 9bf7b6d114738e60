/*
 * Moves the focus among the children of a page and animates its entry and exit. Keys arrive in two
 * ways: as notifications from children, which the navigation mode moves, passes to the parent or
 * drops, and as key actions, which walk the focus list and are otherwise offered to the owner. A
 * transition clears TransitionIdle at its start; its end, a forced finish or the destruction of
 * the page sets it again.
 */
#include "gui/toolkit/containers/page_container.h"

#include "engine/boot/key_actions.h"
#include "gui/toolkit/screen.h"
#include "gui/toolkit/view_updates.h"

bool TransitionIdle = true;

namespace {

constexpr uint8_t kOpaque = 255;

}  // namespace

CPageContainer::CPageContainer(CView* parent) : CContainer(parent) { SetOwner(&kTag); }

CPageContainer::~CPageContainer() {
    if (transition_.IsRunning()) TransitionIdle = true;
}

void CPageContainer::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    for (const PROPERTY_NODE& property : properties) {
        switch (property.id) {
        case PROP_NAV_MODE: navMode_ = property.U8(); break;
        case PROP_TIMER_PERIOD: timer_.Start(this, property.U8()); break;
        case PROP_CLIP_CHILDREN: view_->SetClipChildren(true); break;
        }
    }
}

void CPageContainer::StartTransition() {
    // Taken once: in mid slide the view is away from its place, and a restart would record the
    // wrong one.
    if (!restingPosition_) restingPosition_ = Position{view_->GetX(), view_->GetY()};
    if (fadeOut) view_->SetVisible(true);
    transition_.Start();
    TransitionIdle = false;
}

void CPageContainer::FinishTransition() {
    // This also guards OnAnimationEnd, which reads a resting position that exists only after a
    // start.
    if (!transition_.IsRunning()) return;
    transition_.Stop();
    OnAnimationEnd(0);
}

void CPageContainer::OnAnimationStep(uint32_t /*id*/, double progress) {
    // A progress of 0.25 gives 191 of 255, the fraction being cut off.
    if (fadeOut) return view_->SetAlpha(static_cast<uint8_t>((1.0 - progress) * kOpaque));
    const auto [x, y] = *restingPosition_;
    UpdatePosition(view_, Interpolate(x + view_->GetWidth(), x, progress), y);
}

void CPageContainer::OnAnimationEnd(uint32_t /*id*/) {
    // The exchange makes the next transition a slide unless fadeOut is set again. The alpha is
    // restored so that the hidden page is opaque when next shown.
    if (std::exchange(fadeOut, false)) {
        view_->SetAlpha(kOpaque);
        view_->SetVisible(false);
    }
    // Also after a fade, which may have cut a slide short.
    UpdatePosition(view_, restingPosition_->x, restingPosition_->y);
    TransitionIdle = true;
}

bool CPageContainer::OnKeyAction(uint32_t action) {
    if (MoveAlongFocusList(action)) return true;
    // The owner answers in the first byte.
    uint64_t consumed = 0;
    ReportAlways(action, &consumed);
    // Only the low byte counts: 0x100 means not consumed.
    return static_cast<uint8_t>(consumed) != 0;
}

bool CPageContainer::MoveAlongFocusList(uint32_t action) {
    switch (action) {
    case KEY_ACTION_LEFT:
    case KEY_ACTION_UP: return Focus(NavigateFocus(FOCUS_PREVIOUS)) || Focus(NavigateFocus(FOCUS_LAST_ENABLED));
    case KEY_ACTION_RIGHT:
    case KEY_ACTION_DOWN:
    case KEY_ACTION_TAB: return Focus(NavigateFocus(FOCUS_NEXT)) || Focus(NavigateFocus(FOCUS_FIRST_ENABLED));
    case KEY_ACTION_HOME: CEventManager::Instance().ActivateFocus(); return true;
    case KEY_ACTION_END: return FocusLast();
    default: return false;
    }
}

bool CPageContainer::FocusLast() {
    // Held because focus handlers could release the view, whose parents are walked afterwards.
    const Ref<CView> last(NavigateFocus(FOCUS_LAST_ENABLED));
    if (!Focus(last.get())) return false;
    // A list around it scrolls to its end. A page container would only come back here.
    for (CView* ancestor = last->GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        if (!ContainerOf<CPageContainer>(ancestor) && ancestor->OnKey(KEY_ACTION_END)) break;
    }
    return true;
}

bool CPageContainer::MoveFocus(Direction direction, bool wrap) {
    if (Focus(FindBeyondActiveChild(direction))) return true;
    return (wrap || !view_->GetActiveChild()) && Focus(FindFromFarEnd(direction));
}

// Depends on the numeric order of the modes: those above NAV_MODE_TRANSPARENT all cycle with Tab.
bool CPageContainer::CyclesWithTab() const { return navMode_ == NAV_MODE_TAB_CYCLE || navMode_ > NAV_MODE_TRANSPARENT; }

void CPageContainer::OnNotify(uint32_t code) {
    if (!view_->GetParent()) return;
    if (navMode_ == NAV_MODE_TRANSPARENT) return view_->NotifyParent(code);
    switch (code) {
    case NOTIFY_KEY_UP:
    case NOTIFY_KEY_DOWN: return OnVerticalKey(code);
    case NOTIFY_KEY_LEFT:
    case NOTIFY_KEY_RIGHT: return OnArrowKey(code);
    case NOTIFY_KEY_TAB:
        // Goes straight to OnArrowKey, since OnVerticalKey could pass the key on or drop it.
        if (tabMovesAsDown) return OnArrowKey(NOTIFY_KEY_DOWN);
        if (!CyclesWithTab()) return view_->NotifyParent(code);
        MoveFocus(kForward, true);
        return;
    case NOTIFY_CHILD_FOCUSED:
        PassFocusUp();
        if (!CyclesWithTab()) view_->UpdateActiveLeaf();
        return;
    case NOTIFY_REPAINT: view_->Invalidate(); return view_->NotifyParent(code);
    }
}

void CPageContainer::OnVerticalKey(uint32_t code) {
    if (navMode_ == NAV_MODE_WRAP || navMode_ == NAV_MODE_PASS_AT_ENDS) return OnArrowKey(code);
    const NAV_MODE exitMode = code == NOTIFY_KEY_UP ? NAV_MODE_ROW_EXIT_UP : NAV_MODE_ROW_EXIT_DOWN;
    // Otherwise the key is dropped: Down in NAV_MODE_ROW_EXIT_UP neither moves the focus nor
    // reaches the parent.
    if (navMode_ == exitMode || navMode_ == NAV_MODE_ROW_EXIT_UP_DOWN) view_->NotifyParent(code);
}

void CPageContainer::OnArrowKey(uint32_t code) {
    const bool isWholePage = view_->GetControlledAncestor() == CScreen::Instance().GetPageLayer();
    const bool stopsAtEnds = navMode_ == NAV_MODE_PASS_AT_ENDS || navMode_ == NAV_MODE_ROW_CLOSED;
    // Unless the mode cycles with Tab, NAV_MODE_PASS_AT_ENDS wraps when this is the whole page,
    // and in a nested part hands the key to the parent at the ends.
    const bool wrap = !CyclesWithTab() && (isWholePage || !stopsAtEnds);
    // The direction has a value because the callers pass only the four arrow notifications.
    if (MoveFocus(*DirectionOf(KeyActionOf(code)), wrap) || wrap || navMode_ == NAV_MODE_ROW_CLOSED) return;
    view_->NotifyParent(code);
}
