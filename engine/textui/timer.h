// Timer events.
#pragma once

#include "platform/uefi/uefi.h"

// Creates a timer and arms it for a time in units of 100 ns; without `notify` it is one to wait on. On failure `*event`
// is null.
EFI_STATUS CreateTimer(EFI_EVENT* event, EFI_EVENT_NOTIFY notify, void* context, EFI_TIMER_DELAY type,
                       uint64_t triggerTime, EFI_TPL tpl);
// Closes the event, if there is one, and clears the variable.
void CloseTimer(EFI_EVENT* event);
