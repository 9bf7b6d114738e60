// Form sets that drivers add, remove or update while setup runs. The HII database's notifications only queue a change;
// the main loop applies the queue between two passes, so that the tables never change under a caller.
#pragma once

#include "engine/core/setup_records.h"
#include "platform/uefi/uefi.h"

extern bool gPackageChangesQueued;

// The main loop's step: condenses the queue, applies it oldest change first and empties it.
void ApplyQueuedPackageChanges();
void DropQueuedPackageChanges();
// Gives up the pages of a removed form set that has not come back. EFI_UNSUPPORTED without run-time tables.
EFI_STATUS ResyncAfterCallback();

// While the graphical setup follows an update of the page's form set: whether the page's form stands in the new
// package as it stood in the old, and its strings did not change.
bool IsFormUnchanged(const PAGE_INFO& page);

EFI_STATUS RegisterPackageNotifications();
void UnregisterPackageNotifications();
