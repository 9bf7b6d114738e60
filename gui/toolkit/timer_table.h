// Timers for views and callbacks, on a tick of 100 ms.
#pragma once

#include <array>
#include <cstdint>

#include "gui/toolkit/event_manager.h"

class CTimerCallback {
public:
    virtual void OnTimerTick() = 0;

protected:
    ~CTimerCallback() = default;
};

// A view timer's id is its index, a callback timer's its index with bit 31 set.
constexpr uint32_t kNoTimer = 0xFFFFFFFF;

class CTimerTable : public CPeriodicTimer {
public:
    static CTimerTable& Instance();

    // Both give kNoTimer when their table is full, and AddCallbackTimer for a null callback. The owner of a callback
    // must stop its timer before it dies.
    uint32_t AddCallbackTimer(CTimerCallback* callback, uint32_t ticks);
    uint32_t AddViewTimer(CView* view, uint32_t ticks, uint32_t value = 0);
    // A view timer outlives its view: it stays taken, and is silent until it is given another.
    void SetTimerView(uint32_t id, CView* view);
    // Does nothing for kNoTimer.
    void Stop(uint32_t id);
    void ForgetSubtree(const CView* view);

    void OnTimer() override;

private:
    struct Timer {
        bool active = false;
        uint32_t reload = 0;
        uint32_t countdown = 0;
        CView* view = nullptr;
        uint32_t value = 0;
        CTimerCallback* callback = nullptr;

        bool Tick();
    };
    using Table = std::array<Timer, 64>;

    CTimerTable();
    static uint32_t Add(Table& table, const Timer& timer);

    Table viewTimers_{};
    Table callbackTimers_{};
};
