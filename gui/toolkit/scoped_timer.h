// A callback timer that ends with its owner.
#pragma once

#include "gui/toolkit/timer_table.h"

class ScopedTimer {
public:
    ScopedTimer() = default;
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;
    ~ScopedTimer() { Stop(); }

    // In place of the running one. With the timer table full there is no timer.
    void Start(CTimerCallback* callback, uint32_t ticks) {
        Stop();
        id_ = CTimerTable::Instance().AddCallbackTimer(callback, ticks);
    }

    void Stop() {
        if (id_ != kNoTimer) CTimerTable::Instance().Stop(id_);
        id_ = kNoTimer;
    }

private:
    uint32_t id_ = kNoTimer;
};
