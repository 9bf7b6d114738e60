// Questions that reload their value when their driver signals an event group.
#pragma once

#include "engine/core/setup_records.h"

// Watches the group that the question's REFRESH_ID names. The control must stay until its event is closed.
EFI_STATUS RegisterRefreshEvent(const CONTROL_INFO& control);
// Reloads the questions whose events were signalled since the last call, and calls their drivers. The main loops call
// it; the notification itself only takes note.
void RunSignalledRefreshEvents();
void CloseRefreshEvents(EFI_HII_HANDLE handle);
// Whether the question's event reloaded it since the last call asked: the graphical pages then show its new value.
bool TakeRefreshSignal(const CONTROL_INFO& control);
void CloseAllRefreshEvents();
