// Events, timers and task priority levels.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "tests/sim/component.h"
#include "tests/sim/host/spare_nodes.h"

namespace sim {

class Events : public Component<Events> {
public:
    size_t OpenEvents() const { return events_.size(); }
    EFI_TPL CurrentTpl() const { return tpl_; }
    // While this is an error, CreateEvent and CreateEventEx return it.
    EFI_STATUS createStatus = EFI_SUCCESS;
    // The time-out last given to SetWatchdogTimer.
    size_t watchdogSeconds = 0;

    // Calls `action` at TPL_CALLBACK once `delay` has passed, unless the machine is reset first.
    void After(Duration delay, std::function<void()> action);
    void SignalGroup(const EFI_GUID& group);

    // For the rest of the simulation.
    void PowerOn(EFI_BOOT_SERVICES& services);
    void RequireTpl(EFI_TPL highest, const char* service) const;
    Duration NextTimer() const;
    void FireTimers();
    // An input device was asked and had nothing.
    void NoteIdlePoll();
    bool IsOpen(EFI_EVENT event) const { return events_.contains(event); }
    EFI_TPL RaiseTpl(EFI_TPL tpl);
    void RestoreTpl(EFI_TPL tpl);
    EFI_STATUS SignalEvent(EFI_EVENT event);
    EFI_EVENT CreateWaitEvent(EFI_EVENT_NOTIFY check);

private:
    struct Event {
        uint32_t type;
        EFI_TPL tpl;
        std::function<void(EFI_EVENT)> notify;
        std::optional<EFI_GUID> group = {};
        bool signalled = false;
        std::optional<Duration> due = {};
        Duration period{};
    };

    EFI_STATUS CreateEvent(uint32_t type, EFI_TPL tpl, EFI_EVENT_NOTIFY notify, const void* context, EFI_EVENT* event);
    EFI_STATUS CreateEventEx(uint32_t type, EFI_TPL tpl, EFI_EVENT_NOTIFY notify, const void* context,
                             const EFI_GUID* group, EFI_EVENT* event);
    EFI_STATUS CloseEvent(EFI_EVENT event);
    EFI_STATUS SetTimer(EFI_EVENT event, EFI_TIMER_DELAY type, uint64_t triggerTime);
    EFI_STATUS CheckEvent(EFI_EVENT event);
    EFI_STATUS WaitForEvent(size_t count, const EFI_EVENT* events, size_t* index);

    Event* Find(EFI_EVENT event, const char* service);
    EFI_STATUS Poll(EFI_EVENT event);
    void Wait();
    void Signal(EFI_EVENT handle, Event& event);
    void Queue(EFI_EVENT event);
    void Dispatch();

    std::map<EFI_EVENT, Event, std::less<>, SpareNodeAllocator<std::pair<const EFI_EVENT, Event>>> events_;
    // Those whose timers are set: time passes at every stall, and most events are never timers.
    std::set<EFI_EVENT, std::less<>, SpareNodeAllocator<EFI_EVENT>> timed_;
    // Few at a time, and queued at every signal: a vector keeps them without an allocation each.
    std::vector<EFI_EVENT> queued_;
    EFI_TPL tpl_ = TPL_APPLICATION;
    std::optional<int> pollsInNotification_;
    int checkDepth_ = 0;
    bool inputPolled_ = false;
};

// Raises the task priority level for a scope, unless it is that high already.
class RaisedTpl {
public:
    explicit RaisedTpl(EFI_TPL tpl) : old_(Events::Get().RaiseTpl(std::max(tpl, Events::Get().CurrentTpl()))) {}
    ~RaisedTpl() { Events::Get().RestoreTpl(old_); }
    RaisedTpl(const RaisedTpl&) = delete;
    RaisedTpl& operator=(const RaisedTpl&) = delete;

private:
    EFI_TPL old_;
};

}  // namespace sim
