#include "gui/toolkit/event_manager.h"

#include <algorithm>
#include <utility>

#include "engine/core/forms/refresh_events.h"
#include "engine/core/hooks.h"
#include "engine/core/package_changes.h"
#include "gui/toolkit/compositor.h"
#include "gui/toolkit/pointer_dispatcher.h"
#include "gui/toolkit/time_base.h"
#include "gui/toolkit/update_queue.h"
#include "gui/toolkit/view.h"
#include "platform/runtime/services.h"

namespace {

// Stores `entry` in the first slot whose `key` is null and gives its index, or -1.
template <typename Slot, size_t Count, typename Key = std::identity>
int32_t TakeSlot(std::array<Slot, Count>& slots, const Slot& entry, Key key = {}) {
    const auto free = std::ranges::find(slots, nullptr, key);
    if (free == slots.end()) return -1;
    *free = entry;
    return static_cast<int32_t>(free - slots.begin());
}

}  // namespace

CEventManager& CEventManager::Instance() {
    static CEventManager* instance = new CEventManager;
    return *instance;
}

CEventManager::CEventManager() : keyCodeInput_(HandleProtocol<KeyCodeInputProtocol>(gST->ConsoleInHandle)) {
    if (!keyCodeInput_) textInputEx_ = HandleProtocol<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL>(gST->ConsoleInHandle);
}

void CEventManager::Run() {
    quit = false;
    do {
        RunPass();
    } while (!quit);
}

void CEventManager::RunPass() {
    PaintAndPoll();
    ServePageRequest();
    ApplyQueuedPackageChanges();
    RunSignalledRefreshEvents();
    CUpdateQueue::Instance().Process();
    if (pointerDevice && pointerDevice->protocol) pointerDevice->protocol->EndPass(pointerDevice->protocol);
}

void CEventManager::RunModal() {
    modalExit = false;
    do {
        PaintAndPoll();
        CUpdateQueue::Instance().Process();
        if (onePass) modalExit = true;
    } while (!modalExit);
}

void CEventManager::PaintAndPoll() {
    if (std::exchange(renderRequest, false)) Notify(GUI_EVENT_RENDER);
    if (std::exchange(flushRequest, false)) Notify(GUI_EVENT_FLUSH);
    if (std::exchange(animationRequest, false)) Notify(GUI_EVENT_ANIMATE);
    PollKeys();
    PollPointer();
    RunTimers();
}

int32_t CEventManager::AddListener(CEventListener* listener, uint32_t type, uint32_t value) {
    return TakeSlot(listeners_, {listener, type, value}, &ListenerSlot::listener);
}

int32_t CEventManager::AddPeriodicTimer(CPeriodicTimer* timer, int32_t periodMilliseconds) {
    // The period divides the time that has passed; a timer that is null would never be called.
    if (!timer || periodMilliseconds <= 0) return -1;
    return TakeSlot(timers_, {timer, periodMilliseconds, NowMilliseconds()}, &TimerSlot::timer);
}

int32_t CEventManager::AddKeyHandler(CKeyHandler* handler) { return TakeSlot(keyHandlers_, handler); }

int32_t CEventManager::AddPointerHandler(CPointerHandler* handler) { return TakeSlot(pointerHandlers_, handler); }

void CEventManager::RemovePointerHandler(const CPointerHandler* handler) {
    for (CPointerHandler*& slot : pointerHandlers_) {
        if (slot == handler) slot = nullptr;
    }
}

void CEventManager::Notify(uint32_t type) {
    for (const ListenerSlot& slot : listeners_) {
        if (slot.listener && slot.type == type) slot.listener->OnEvent(type, slot.value);
    }
}

void CEventManager::RunTimers() {
    const uint64_t now = NowMilliseconds();
    for (TimerSlot& slot : timers_) {
        if (!slot.timer) continue;
        const int32_t due = static_cast<int32_t>(now - slot.lastFiring) / slot.period;
        if (due <= 0) continue;
        // Before the calls: one of them may run a modal loop, which comes here again.
        slot.lastFiring += static_cast<uint64_t>(due) * slot.period;
        for (int32_t i = 0; i < due; ++i) slot.timer->OnTimer();
    }
}

bool CEventManager::ReadKeyCode(KEY_RECORD& key) { return !EFI_ERROR(ReadWholeKey(keyCodeInput_, &key)); }

bool CEventManager::TakeKey(KEY_RECORD& key) {
    if (keyCodeInput_) return ReadKeyCode(key);
    EFI_KEY_DATA data{};
    if (!textInputEx_ || EFI_ERROR(textInputEx_->ReadKeyStrokeEx(textInputEx_, &data))) return false;
    key.scanCode = data.Key.ScanCode;
    key.character = data.Key.UnicodeChar;
    key.shiftState = data.KeyState.KeyShiftState;
    key.toggleState = data.KeyState.KeyToggleState;
    return true;
}

bool CEventManager::PollKeys() {
    KEY_RECORD key{};
    if (!TakeKey(key)) return false;
    if (keyCodeInput_) {
        // A held key must not queue up more work than the screen can follow.
        for (KEY_RECORD typedAhead{}; ReadKeyCode(typedAhead);) {
        }
    }
    currentKey = key;
    BroadcastKey();
    return true;
}

template <typename Function>
void CEventManager::ForEachKeyHandler(Function function) {
    for (CKeyHandler* handler : keyHandlers_) {
        if (handler) function(*handler);
    }
}

void CEventManager::BroadcastKey() {
    if (ignoreInput) return;
    const uint32_t action = CallKeyMapHook(currentKey);
    ForEachKeyHandler([=](CKeyHandler& handler) { handler.OnKey(action); });
}

bool CEventManager::PollPointer() {
    POINTER_STATE state;
    if (!pointerDevice || EFI_ERROR(pointerDevice->ReadPointerState(state))) return false;

    if (state.wheelUp || state.wheelDown) {
        currentKey.scanCode = state.wheelUp ? SCAN_UP : SCAN_DOWN;
        currentKey.character = 0;
        BroadcastKey();
        return true;
    }

    pointerX = static_cast<int32_t>(state.x);
    pointerY = static_cast<int32_t>(state.y);
    if (CView* cursor = CCompositor::Instance().cursorView) {
        cursor->SetX(pointerX);
        cursor->SetY(pointerY);
    }
    StepButtons(state);
    return true;
}

void CEventManager::StepButtons(const POINTER_STATE& state) {
    // The state changes first, so that a modal loop inside a handler goes on from the right one.
    const bool left = state.left;
    const bool right = !left && state.right;
    const bool third = !left && !right && state.third;
    const bool wasLeft = std::exchange(leftDown, left);
    const bool wasRight = std::exchange(rightDown_, right);

    if (left) BroadcastPointer(wasLeft ? &CPointerHandler::OnMove : &CPointerHandler::OnLeftDown);
    if (right) BroadcastPointer(wasRight ? &CPointerHandler::OnMove : &CPointerHandler::OnRightDown);
    if (third) BroadcastPointer(&CPointerHandler::OnThirdButton);
    if (wasLeft && !left) BroadcastPointer(&CPointerHandler::OnLeftUp);
    if (wasRight && !right) BroadcastPointer(&CPointerHandler::OnRightUp);
    if (!left && !right && !third) BroadcastPointer(&CPointerHandler::OnMove);
}

void CEventManager::BroadcastPointer(PointerEvent event) {
    if (ignoreInput) return;
    for (CPointerHandler* handler : pointerHandlers_) {
        if (handler) (handler->*event)(pointerX, pointerY, 0);
    }
}

void CEventManager::ResetPointerHandlers() {
    for (CPointerHandler* handler : pointerHandlers_) {
        if (handler) handler->Reset();
    }
}

void CEventManager::CancelPointerInput() {
    // A release at (0, 0) after a press this far away is no click.
    constexpr CPointerDispatcher::Point kDistantPress{100, 100};
    CPointerDispatcher& dispatcher = CPointerDispatcher::Instance();
    const CPointerDispatcher::Point press = dispatcher.press;
    for (CPointerHandler*& handler : pointerHandlers_) {
        if (!handler) continue;
        dispatcher.press = kDistantPress;
        handler->OnLeftUp(0, 0, 0);
        if (handler != &dispatcher) handler = nullptr;
    }
    dispatcher.press = press;
}

void CEventManager::RegisterFocusable(CView* view, bool enabled) {
    ForEachKeyHandler([=](CKeyHandler& handler) { handler.AddFocusable(view, enabled); });
}

void CEventManager::ActivateFocus() {
    ForEachKeyHandler([](CKeyHandler& handler) { handler.FocusFirst(); });
}

void CEventManager::ClearFocusList() {
    ForEachKeyHandler([](CKeyHandler& handler) { handler.Clear(); });
}

void CEventManager::SetFocus(CView* view) {
    ForEachKeyHandler([=](CKeyHandler& handler) { handler.SetFocus(view); });
}

void CEventManager::Blur(CView* view) {
    ForEachKeyHandler([=](CKeyHandler& handler) { handler.Blur(view); });
}

CView* CEventManager::GetFocus() {
    CView* focus = nullptr;
    ForEachKeyHandler([&](CKeyHandler& handler) {
        if (CView* view = handler.GetFocus()) focus = view;
    });
    return focus;
}

CView* CEventManager::Navigate(uint8_t target) {
    CView* found = nullptr;
    ForEachKeyHandler([&](CKeyHandler& handler) { handler.Navigate(target, found); });
    return found;
}

void CEventManager::Reorder(std::span<CView* const> views) {
    ForEachKeyHandler([=](CKeyHandler& handler) { handler.Reorder(views); });
}

void CEventManager::InsertAfter(CView* anchor, std::span<CView* const> views) {
    ForEachKeyHandler([=](CKeyHandler& handler) { handler.InsertAfter(anchor, views); });
}

void CEventManager::RemoveRange(CView* anchor, std::span<CView* const> views) {
    ForEachKeyHandler([=](CKeyHandler& handler) { handler.RemoveRange(anchor, views); });
}
