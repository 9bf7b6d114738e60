#include "engine/textui/timer.h"

#include "platform/runtime/services.h"

EFI_STATUS CreateTimer(EFI_EVENT* event, EFI_EVENT_NOTIFY notify, void* context, EFI_TIMER_DELAY type,
                       uint64_t triggerTime, EFI_TPL tpl) {
    EFI_STATUS status =
        gBS->CreateEvent(notify != nullptr ? EVT_TIMER | EVT_NOTIFY_SIGNAL : EVT_TIMER, tpl, notify, context, event);
    if (EFI_ERROR(status)) {
        *event = nullptr;
        return status;
    }
    status = gBS->SetTimer(*event, type, triggerTime);
    if (EFI_ERROR(status)) CloseTimer(event);
    return status;
}

void CloseTimer(EFI_EVENT* event) {
    if (event == nullptr || *event == nullptr) return;
    gBS->CloseEvent(*event);
    *event = nullptr;
}
