// Timer events.
#pragma once

#include "platform/uefi/uefi.h"

// Trigger times count in units of 100 ns.
constexpr uint64_t kTimerUnitsPerMillisecond = 10'000;
constexpr uint64_t kTimerUnitsPerSecond = 1000 * kTimerUnitsPerMillisecond;

// Creates and arms a timer; without `notify` it is one to wait on. On failure `*event` is null.
EFI_STATUS CreateTimer(EFI_EVENT* event, EFI_EVENT_NOTIFY notify, void* context, EFI_TIMER_DELAY type,
                       uint64_t triggerTime, EFI_TPL tpl);
// Closes the event, if there is one, and clears the variable.
void CloseTimer(EFI_EVENT* event);
