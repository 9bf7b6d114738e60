#include "engine/core/forms/refresh_events.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/callbacks.h"
#include "engine/core/questions.h"
#include "engine/textui/browser/application.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/services.h"

namespace {

// The notification only sets the flag: reloading the value and calling its driver wait for the main loop, which may
// write the working cache that a notification would change under a page that holds pointers into it.
struct RefreshEvent {
    EFI_EVENT event = nullptr;
    const CONTROL_INFO* control = nullptr;
    EFI_HII_HANDLE hiiHandle = nullptr;
    volatile bool signalled = false;
};

// Each entry stays where it is, since its event's notification holds its address.
std::vector<std::unique_ptr<RefreshEvent>> gRefreshEvents;

// The questions that an event reloaded and that no page has shown anew yet.
struct Signalled {
    EFI_HII_HANDLE hiiHandle;
    uint32_t pageIndex;
    uint16_t questionId;

    bool operator==(const Signalled&) const = default;
};
std::vector<Signalled> gSignalled;

Signalled SignalOf(const CONTROL_INFO& control) { return {control.hiiHandle, control.pageIndex, control.questionId}; }

void OnRefreshEvent(EFI_EVENT, void* context) { static_cast<RefreshEvent*>(context)->signalled = true; }

void ReloadQuestion(const CONTROL_INFO& control) {
    EFI_STATUS status = LoadControlValue(control);
    if ((control.flags & CONTROL_FLAG_CALLBACK) != 0) {
        SaveOldQuestionValue(&control);
        status = CallQuestionCallback(control, control.questionId, ENGINE_ACTION_CHANGING);
    }
    if (EFI_ERROR(status)) return;
    // Short of memory, the page shows the new value at the question's next timed reload instead.
    if (std::ranges::find(gSignalled, SignalOf(control)) == gSignalled.end())
        (void)TryAppend(gSignalled, SignalOf(control));
    if (gApplication != nullptr && gApplication->currentPage == control.pageIndex) gApplication->refresh = true;
}

}  // namespace

EFI_STATUS RegisterRefreshEvent(const CONTROL_INFO& control) {
    const Opcode* refreshId = control.question ? FindInScope(control.question, EFI_IFR_REFRESH_ID_OP) : nullptr;
    if (refreshId == nullptr) return EFI_NOT_FOUND;

    std::unique_ptr<RefreshEvent> entry = TryMakeUnique<RefreshEvent>();
    if (!entry || !TryReserve(gRefreshEvents, gRefreshEvents.size() + 1)) return EFI_OUT_OF_RESOURCES;
    entry->control = &control;
    entry->hiiHandle = control.hiiHandle;
    const EFI_GUID group = OpcodeAs<EFI_IFR_REFRESH_ID>(refreshId).RefreshEventGroupId.Get();
    const EFI_STATUS status =
        gBS->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, OnRefreshEvent, entry.get(), &group, &entry->event);
    if (!EFI_ERROR(status)) gRefreshEvents.push_back(std::move(entry));
    return status;
}

void RunSignalledRefreshEvents() {
    // A driver's callback may close the events of its own form set, so the list is walked by position.
    for (size_t position = 0; position < gRefreshEvents.size(); ++position) {
        RefreshEvent& entry = *gRefreshEvents[position];
        if (!entry.signalled) continue;
        entry.signalled = false;
        ReloadQuestion(*entry.control);
    }
}

bool TakeRefreshSignal(const CONTROL_INFO& control) {
    if ((control.flags & CONTROL_FLAG_REFRESH_EVENT) == 0) return false;
    return std::erase(gSignalled, SignalOf(control)) != 0;
}

void CloseRefreshEvents(EFI_HII_HANDLE handle) {
    for (const auto& entry : gRefreshEvents) {
        if (entry->hiiHandle == handle) gBS->CloseEvent(entry->event);
    }
    std::erase_if(gRefreshEvents, [handle](const auto& entry) { return entry->hiiHandle == handle; });
    std::erase_if(gSignalled, [handle](const Signalled& signal) { return signal.hiiHandle == handle; });
}

void CloseAllRefreshEvents() {
    for (const auto& entry : gRefreshEvents) gBS->CloseEvent(entry->event);
    gRefreshEvents.clear();
    gSignalled.clear();
}
