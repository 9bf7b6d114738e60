// Form sets that drivers add, remove or update while setup runs. The HII database's notifications only queue a change;
// the main loop applies the queue between two passes, so that the tables never change under a caller.
#pragma once

#include "platform/uefi/uefi.h"

extern bool gPackageChangesQueued;

// The main loop's step: condenses the queue, applies it oldest change first and empties it.
void ApplyQueuedPackageChanges();
void DropQueuedPackageChanges();
// Gives up the pages of a removed form set that has not come back. EFI_UNSUPPORTED without run-time tables.
EFI_STATUS ResyncAfterCallback();

EFI_STATUS RegisterPackageNotifications();
void UnregisterPackageNotifications();
