#include "engine/core/forms/refresh_events.h"

#include <algorithm>
#include <vector>

#include "engine/core/callbacks.h"
#include "engine/core/questions.h"
#include "engine/textui/browser/application.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/services.h"

namespace {

struct RefreshEvent {
    EFI_EVENT event;
    EFI_HII_HANDLE hiiHandle;
};

std::vector<RefreshEvent> gRefreshEvents;

// The questions that an event reloaded and that no page has shown anew yet.
struct Signalled {
    EFI_HII_HANDLE hiiHandle;
    uint32_t pageIndex;
    uint16_t questionId;

    bool operator==(const Signalled&) const = default;
};
std::vector<Signalled> gSignalled;

Signalled SignalOf(const CONTROL_INFO& control) { return {control.hiiHandle, control.pageIndex, control.questionId}; }

void OnRefreshEvent(EFI_EVENT, void* context) {
    const auto& control = *static_cast<const CONTROL_INFO*>(context);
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

    const EFI_GUID group = OpcodeAs<EFI_IFR_REFRESH_ID>(refreshId).RefreshEventGroupId.Get();
    EFI_EVENT event = nullptr;
    const EFI_STATUS status =
        gBS->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, OnRefreshEvent, &control, &group, &event);
    if (!EFI_ERROR(status)) gRefreshEvents.push_back({event, control.hiiHandle});
    return status;
}

bool TakeRefreshSignal(const CONTROL_INFO& control) {
    if ((control.flags & CONTROL_FLAG_REFRESH_EVENT) == 0) return false;
    return std::erase(gSignalled, SignalOf(control)) != 0;
}

void CloseRefreshEvents(EFI_HII_HANDLE handle) {
    for (const RefreshEvent& entry : gRefreshEvents) {
        if (entry.hiiHandle == handle) gBS->CloseEvent(entry.event);
    }
    std::erase_if(gRefreshEvents, [handle](const RefreshEvent& entry) { return entry.hiiHandle == handle; });
    std::erase_if(gSignalled, [handle](const Signalled& signal) { return signal.hiiHandle == handle; });
}

void CloseAllRefreshEvents() {
    for (const RefreshEvent& entry : gRefreshEvents) gBS->CloseEvent(entry.event);
    gRefreshEvents.clear();
    gSignalled.clear();
}
