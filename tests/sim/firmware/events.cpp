/*
 * Simulates the event, timer and task priority services. Signals and expired timers only queue
 * handles; Dispatch then runs the queued notifications that lie above the current TPL, highest
 * first, after a signal or when the TPL is restored. Fruitless polls pass time through Processor,
 * as idleness if they were about input and as a stall otherwise. The poll counters shared by Poll,
 * Wait and NoteIdlePoll decide which, and PowerOn has to run before the services are used.
 */
#include "tests/sim/firmware/events.h"

#include <algorithm>
#include <utility>

#include "tests/sim/processor.h"

namespace sim {
namespace {

constexpr Duration kTimerUnit = 100ns;
constexpr Duration kTimerTick = 1ms;
// One year, or 315,360,000,000,000 units. Capping a trigger here keeps a value such as UINT64_MAX
// from overflowing when it becomes a Duration.
constexpr uint64_t kLongestTrigger = 24h * 365 / kTimerUnit;
constexpr size_t kBootWatchdogSeconds = 300;
// A notification that polls more often than this is not a periodic look at the keyboard but a modal loop.
constexpr int kPollsOfOneLook = 16;

}  // namespace

void Events::PowerOn(EFI_BOOT_SERVICES& services) {
    events_.clear();
    timed_.clear();
    queued_.clear();
    tpl_ = TPL_APPLICATION;
    pollsInNotification_.reset();
    checkDepth_ = 0;
    watchdogSeconds = kBootWatchdogSeconds;

    services.RaiseTPL = kService<&Events::RaiseTpl>;
    services.RestoreTPL = kService<&Events::RestoreTpl>;
    services.CreateEvent = kService<&Events::CreateEvent>;
    services.CreateEventEx = kService<&Events::CreateEventEx>;
    services.CloseEvent = kService<&Events::CloseEvent>;
    services.SignalEvent = kService<&Events::SignalEvent>;
    services.SetTimer = kService<&Events::SetTimer>;
    services.CheckEvent = kService<&Events::CheckEvent>;
    services.WaitForEvent = kService<&Events::WaitForEvent>;
    services.Stall = [](size_t microseconds) {
        Processor::Get().Stall(std::chrono::microseconds(microseconds));
        return EFI_SUCCESS;
    };
    services.SetWatchdogTimer = [](size_t seconds, auto...) {
        Get().watchdogSeconds = seconds;
        return EFI_SUCCESS;
    };
}

void Events::RequireTpl(EFI_TPL highest, const char* service) const {
    if (tpl_ > highest) Violation(Printf("%s called at TPL %zu, above %zu", service, tpl_, highest));
}

EFI_TPL Events::RaiseTpl(EFI_TPL tpl) {
    if (tpl < tpl_ || tpl > TPL_HIGH_LEVEL) Violation(Printf("RaiseTPL from %zu to %zu", tpl_, tpl));
    // The old level goes back to the caller for RestoreTpl. Nothing is dispatched, since a higher
    // level makes no further notification eligible.
    return std::exchange(tpl_, tpl);
}

void Events::RestoreTpl(EFI_TPL tpl) {
    if (tpl > tpl_ || tpl < TPL_APPLICATION) Violation(Printf("RestoreTPL from %zu to %zu", tpl_, tpl));
    tpl_ = tpl;
    // Lowering the level can release what was held back: a TPL_CALLBACK notification queued while
    // at TPL_NOTIFY runs here, before the caller goes on.
    Dispatch();
}

Events::Event* Events::Find(EFI_EVENT event, const char* service) {
    if (const auto found = events_.find(event); found != events_.end()) return &found->second;
    // A null event is merely not found, while an unknown handle that is not null is also a
    // violation.
    if (event) Violation(Printf("%s of an event that is closed or never existed", service));
    return nullptr;
}

EFI_STATUS Events::CreateEvent(uint32_t type, EFI_TPL tpl, EFI_EVENT_NOTIFY notify, const void* context,
                               EFI_EVENT* event) {
    return CreateEventEx(type, tpl, notify, context, nullptr, event);
}

EFI_STATUS Events::CreateEventEx(uint32_t type, EFI_TPL tpl, EFI_EVENT_NOTIFY notify, const void* context,
                                 const EFI_GUID* group, EFI_EVENT* event) {
    RequireTpl(TPL_NOTIFY, "CreateEvent");
    const uint32_t notifyType = type & (EVT_NOTIFY_WAIT | EVT_NOTIFY_SIGNAL);
    if (!event || notifyType == (EVT_NOTIFY_WAIT | EVT_NOTIFY_SIGNAL)) return EFI_INVALID_PARAMETER;
    // Only events with a notification need a function and a level strictly between TPL_APPLICATION
    // and TPL_HIGH_LEVEL. For the others both are ignored.
    if (notifyType && (!notify || tpl <= TPL_APPLICATION || tpl >= TPL_HIGH_LEVEL)) return EFI_INVALID_PARAMETER;
    // Comes after the parameter checks, so a bad call still gets EFI_INVALID_PARAMETER while
    // failures are being simulated.
    if (EFI_ERROR(createStatus)) return createStatus;
    Event created{type, tpl, [=](EFI_EVENT self) { notify(self, const_cast<void*>(context)); }};
    if (group) created.group = *group;
    *event = NewToken();
    events_.emplace(*event, std::move(created));
    return EFI_SUCCESS;
}

// Bypasses the checks and createStatus of CreateEventEx, so a simulated creation failure does not
// affect it. `check` runs from Poll and gets a null context.
EFI_EVENT Events::CreateWaitEvent(EFI_EVENT_NOTIFY check) {
    const Event event{EVT_NOTIFY_WAIT, TPL_NOTIFY, [=](EFI_EVENT self) { check(self, nullptr); }};
    return events_.emplace(NewToken(), event).first->first;
}

void Events::After(Duration delay, std::function<void()> action) {
    auto notify = [this, action = std::move(action)](EFI_EVENT self) {
        // Closing first leaves no trace of the one-shot event by the time the action runs. The
        // action survives it because Dispatch has moved the function out of the event.
        CloseEvent(self);
        action();
    };
    const EFI_EVENT handle = NewToken();
    events_.emplace(handle, Event{.type = EVT_TIMER | EVT_NOTIFY_SIGNAL,
                                  .tpl = TPL_CALLBACK,
                                  .notify = std::move(notify),
                                  .due = Processor::Get().Now() + delay});
    timed_.insert(handle);
}

EFI_STATUS Events::CloseEvent(EFI_EVENT event) {
    if (!Find(event, "CloseEvent")) return EFI_INVALID_PARAMETER;
    // The handle must leave all three containers: Dispatch and the timer functions look up queued
    // and timed handles with at(), which throws if the event is gone.
    std::erase(queued_, event);
    timed_.erase(event);
    events_.erase(event);
    return EFI_SUCCESS;
}

void Events::Queue(EFI_EVENT event) {
    // Several signals before a dispatch therefore lead to a single notification.
    if (std::ranges::find(queued_, event) == queued_.end()) queued_.push_back(event);
}

// Events of type EVT_NOTIFY_SIGNAL are queued to run; any other just remembers the signal until
// Poll consumes it.
void Events::Signal(EFI_EVENT handle, Event& event) {
    if (event.type & EVT_NOTIFY_SIGNAL) {
        Queue(handle);
    } else {
        event.signalled = true;
    }
}

void Events::SignalGroup(const EFI_GUID& group) {
    for (auto& [handle, event] : events_) {
        if (event.group == group) Signal(handle, event);
    }
    // Dispatched only after the loop, since a notification may create or close events and so
    // change the map being walked.
    Dispatch();
}

EFI_STATUS Events::SignalEvent(EFI_EVENT handle) {
    Event* event = Find(handle, "SignalEvent");
    if (!event) return EFI_INVALID_PARAMETER;
    // Signalling one member signals the whole group, and the event itself is reached through its
    // own GUID.
    if (const std::optional<EFI_GUID> group = event->group) {
        SignalGroup(*group);
    } else {
        Signal(handle, *event);
        Dispatch();
    }
    return EFI_SUCCESS;
}

void Events::Dispatch() {
    while (!queued_.empty()) {
        // Among equal levels max_element returns the first, so they run in the order they were
        // queued.
        const auto next = std::ranges::max_element(queued_, {}, [this](EFI_EVENT e) { return events_.at(e).tpl; });
        const EFI_EVENT handle = *next;
        // If the highest does not exceed the current level, none does. With levels 8 and 16
        // queued, a current level of 4 runs 16 and then 8, and a current level of 8 runs only 16.
        if (events_.at(handle).tpl <= tpl_) return;
        const EFI_TPL tpl = events_.at(handle).tpl;
        // Removed before it runs, so that it can be queued again during its own run.
        queued_.erase(next);
        // Held here while it runs, since it may close its own event; nothing dispatches it again meanwhile, for
        // nothing runs at its own level. Moved rather than copied: a copy of what it holds would cost each run.
        std::function<void(EFI_EVENT)> notify = std::move(events_.at(handle).notify);
        if (!notify) {
            Violation("a notification was dispatched again while it ran, below its own TPL");
            continue;
        }
        const EFI_TPL interrupted = std::exchange(tpl_, tpl);
        // Each notification counts its polls from zero. The count of an interrupted one is put
        // back afterwards.
        const std::optional<int> outerPolls = std::exchange(pollsInNotification_, 0);
        notify(handle);
        if (tpl_ != tpl) Violation(Printf("a notification at TPL %zu returned at %zu", tpl, tpl_));
        pollsInNotification_ = outerPolls;
        tpl_ = interrupted;
        // The function returns to its event only if the notification has not closed it.
        if (const auto open = events_.find(handle); open != events_.end()) open->second.notify = std::move(notify);
    }
}

EFI_STATUS Events::SetTimer(EFI_EVENT handle, EFI_TIMER_DELAY type, uint64_t triggerTime) {
    Event* event = Find(handle, "SetTimer");
    if (!event || !(event->type & EVT_TIMER) || type > TimerRelative) return EFI_INVALID_PARAMETER;
    // A trigger of 10,000 units is 1 ms. Zero means the next tick, which is also 1 ms away.
    const Duration delay = triggerTime ? kTimerUnit * int64_t(std::min(triggerTime, kLongestTrigger)) : kTimerTick;
    event->period = type == TimerPeriodic ? delay : Duration{};
    event->due = type == TimerCancel ? std::nullopt : std::optional(Processor::Get().Now() + delay);
    if (event->due) {
        // timed_ has to hold exactly the events that have a due time, because NextTimer and
        // FireTimers dereference it unchecked.
        timed_.insert(handle);
    } else {
        timed_.erase(handle);
    }
    return EFI_SUCCESS;
}

Duration Events::NextTimer() const {
    Duration next = Duration::max();
    for (const EFI_EVENT handle : timed_) next = std::min(next, *events_.at(handle).due);
    return next;
}

void Events::FireTimers() {
    const Duration now = Processor::Get().Now();
    // Signalling only queues the notifications, so the set stays as it is until they are dispatched.
    for (auto timed = timed_.begin(); timed != timed_.end();) {
        const EFI_EVENT handle = *timed;
        Event& event = events_.at(handle);
        if (*event.due > now) {
            ++timed;
            continue;
        }
        // The next period counts from now, not from the missed due time: a 10 ms timer due at 10
        // ms but seen at 35 ms fires once and is next due at 45 ms.
        event.due = event.period.count() ? std::optional(now + event.period) : std::nullopt;
        Signal(handle, event);
        timed = event.due ? std::next(timed) : timed_.erase(timed);
    }
    Dispatch();
}

void Events::NoteIdlePoll() {
    if (checkDepth_ > 0) {
        // Inside an event's check the poll is only noted; Wait turns it into idleness once the
        // check has failed.
        inputPolled_ = true;
    } else if (!pollsInNotification_ || ++*pollsInNotification_ > kPollsOfOneLook) {
        Processor::Get().Idle();
    }
}

EFI_STATUS Events::Poll(EFI_EVENT handle) {
    Event* event = Find(handle, "CheckEvent or WaitForEvent");
    if (!event || (event->type & EVT_NOTIFY_SIGNAL)) return EFI_INVALID_PARAMETER;
    if (!event->signalled && (event->type & EVT_NOTIFY_WAIT)) {
        ++checkDepth_;
        Queue(handle);
        // Runs the check only if its level is above the current one; otherwise it stays queued and
        // the event counts as not ready.
        Dispatch();
        --checkDepth_;
        // The notification may have closed the event, which would leave `event` dangling.
        if (!IsOpen(handle)) return EFI_NOT_READY;
    }
    // Reading the signal also clears it, so one signal satisfies one successful poll.
    return std::exchange(event->signalled, false) ? EFI_SUCCESS : EFI_NOT_READY;
}

// Lets time pass after a fruitless look at events: as idleness if they were about input.
void Events::Wait() {
    // A look made from within another event's check costs no time itself; the outer look accounts
    // for it.
    if (checkDepth_ > 0) return;
    if (std::exchange(inputPolled_, false)) return NoteIdlePoll();
    if (!pollsInNotification_ || ++*pollsInNotification_ > kPollsOfOneLook) Processor::Get().Stall(kTimerTick);
}

EFI_STATUS Events::CheckEvent(EFI_EVENT event) {
    const EFI_STATUS status = Poll(event);
    if (status == EFI_NOT_READY) Wait();
    return status;
}

EFI_STATUS Events::WaitForEvent(size_t count, const EFI_EVENT* events, size_t* index) {
    if (count == 0 || !events || !index) return EFI_INVALID_PARAMETER;
    if (tpl_ != TPL_APPLICATION) {
        NoteIdlePoll();  // Callers tend to try again at once.
        return EFI_UNSUPPORTED;
    }
    for (;;) {
        // Each round starts at the first event, so of several ready ones the lowest index wins. An
        // invalid event ends the wait too, with its index reported.
        for (size_t i = 0; i < count; ++i) {
            const EFI_STATUS status = Poll(events[i]);
            if (status == EFI_NOT_READY) continue;
            // Dropped so that an input poll from this round is not charged to a later, unrelated
            // wait.
            inputPolled_ = false;
            *index = i;
            return status;
        }
        Wait();
    }
}

}  // namespace sim
