#include "gui/toolkit/timer_table.h"

#include <algorithm>

#include "gui/toolkit/view.h"

namespace {

constexpr int32_t kTickMilliseconds = 100;
constexpr uint32_t kCallbackTimerFlag = 0x80000000;

}  // namespace

CTimerTable& CTimerTable::Instance() {
    static CTimerTable* instance = new CTimerTable;
    return *instance;
}

CTimerTable::CTimerTable() { CEventManager::Instance().AddPeriodicTimer(this, kTickMilliseconds); }

uint32_t CTimerTable::Add(Table& table, const Timer& timer) {
    const auto free = std::ranges::find(table, false, &Timer::active);
    if (free == table.end()) return kNoTimer;
    *free = timer;
    return static_cast<uint32_t>(free - table.begin());
}

uint32_t CTimerTable::AddCallbackTimer(CTimerCallback* callback, uint32_t ticks) {
    // OnTimer calls it with no further check.
    if (!callback) return kNoTimer;
    return kCallbackTimerFlag |
           Add(callbackTimers_, {.active = true, .reload = ticks, .countdown = ticks, .callback = callback});
}

uint32_t CTimerTable::AddViewTimer(CView* view, uint32_t ticks, uint32_t value) {
    return Add(viewTimers_, {.active = true, .reload = ticks, .countdown = ticks, .view = view, .value = value});
}

void CTimerTable::SetTimerView(uint32_t id, CView* view) {
    if (id < viewTimers_.size()) viewTimers_[id].view = view;
}

void CTimerTable::Stop(uint32_t id) {
    Table& table = id & kCallbackTimerFlag ? callbackTimers_ : viewTimers_;
    const uint32_t index = id & ~kCallbackTimerFlag;
    if (index < table.size()) table[index] = {};
}

void CTimerTable::ForgetSubtree(const CView* view) {
    for (Timer& timer : viewTimers_) {
        if (view->Contains(timer.view)) timer.view = nullptr;
    }
}

bool CTimerTable::Timer::Tick() {
    if (!active || --countdown != 0) return false;
    countdown = reload;
    return true;
}

void CTimerTable::OnTimer() {
    for (Timer& timer : viewTimers_) {
        if (timer.Tick() && timer.view) timer.view->OnTimer(timer.value);
    }
    for (Timer& timer : callbackTimers_) {
        if (timer.Tick()) timer.callback->OnTimerTick();
    }
}
