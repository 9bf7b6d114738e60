// Events and task priority levels that end with their scope.
#pragma once

#include <utility>

#include "platform/runtime/services.h"

// Empty (and false) when the firmware refused to create the event.
class ScopedEvent {
public:
    constexpr ScopedEvent() = default;
    explicit ScopedEvent(uint32_t type, EFI_TPL tpl = 0, EFI_EVENT_NOTIFY notify = nullptr, void* context = nullptr) {
        if (EFI_ERROR(gBS->CreateEvent(type, tpl, notify, context, &event_))) event_ = nullptr;
    }
    ScopedEvent(ScopedEvent&& other) noexcept : event_(std::exchange(other.event_, nullptr)) {}
    ScopedEvent& operator=(ScopedEvent&& other) noexcept {
        if (this != &other) {
            Close();
            event_ = std::exchange(other.event_, nullptr);
        }
        return *this;
    }
    ~ScopedEvent() { Close(); }

    // A timer without a notification, for Signalled() or WaitForEvent; `delay` is in units of 100 ns.
    static ScopedEvent Timer(uint64_t delay, EFI_TIMER_DELAY kind = TimerRelative) {
        ScopedEvent timer(EVT_TIMER);
        if (timer && EFI_ERROR(gBS->SetTimer(timer.Get(), kind, delay))) timer.Close();
        return timer;
    }

    explicit operator bool() const { return event_ != nullptr; }
    EFI_EVENT Get() const { return event_; }
    // Clears the signal. An empty event counts as signalled, so that a wait on a failed timer ends.
    bool Signalled() const { return !event_ || gBS->CheckEvent(event_) != EFI_NOT_READY; }
    void Close() {
        if (event_) gBS->CloseEvent(std::exchange(event_, nullptr));
    }

private:
    EFI_EVENT event_ = nullptr;
};

class ScopedTpl {
public:
    explicit ScopedTpl(EFI_TPL tpl) : previous_(gBS->RaiseTPL(tpl)) {}
    ScopedTpl(const ScopedTpl&) = delete;
    ScopedTpl& operator=(const ScopedTpl&) = delete;
    ~ScopedTpl() { gBS->RestoreTPL(previous_); }

private:
    EFI_TPL previous_;
};

// Drops to TPL_APPLICATION, for what has to wait for events although its caller has raised the level.
class ScopedApplicationTpl {
public:
    ScopedApplicationTpl() : callerTpl_(gBS->RaiseTPL(TPL_HIGH_LEVEL)) { gBS->RestoreTPL(TPL_APPLICATION); }
    ScopedApplicationTpl(const ScopedApplicationTpl&) = delete;
    ScopedApplicationTpl& operator=(const ScopedApplicationTpl&) = delete;
    ~ScopedApplicationTpl() { gBS->RaiseTPL(callerTpl_); }

private:
    EFI_TPL callerTpl_;
};

// A notification function that sets the bool its context points to.
inline void SetFlagCallback(EFI_EVENT, void* flag) { *static_cast<volatile bool*>(flag) = true; }
