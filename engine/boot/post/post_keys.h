// The keys that are watched during POST, and the operating system's way of asking for setup.
#pragma once

#include "platform/uefi/uefi.h"

struct BOOT_FLOW_ENTRY;

// Handler of HOOK_DRIVER_INIT.
void InitPostDefaults();
// Turns a boot-to-firmware request in "OsIndications" into a boot-flow value.
EFI_STATUS UpdateOsIndications();

// Handler of HOOK_POST_KEY_CHECK; both arguments are ignored.
void CheckPostHotKeys(void* event, size_t context);
// Runs HOOK_POST_KEY_CHECK once.
void PollPostKeyHook();

// Poll the keys every half second until the boot flow takes over.
void StartPostKeyTimer();
void StopPostKeyTimer();
// Handler of HOOK_BEFORE_EFI_BOOT: no timer of ours may outlive the hand-over.
void CancelPostTimer();
// The timer that takes a boot-flow message off the screen again; null when none is pending.
extern EFI_EVENT gPendingPostTimer;

// Handler of HOOK_DRIVER_INIT.
void InstallPostKeyInterface();
void RemovePostKeyInterface();

// Reads the boot-option hot keys from the Key#### variables; the second also announces support for them. Where the
// store cannot be listed (EFI_NOT_READY) or memory runs short for the table (EFI_OUT_OF_RESOURCES), the keys read
// until then are the ones that work.
EFI_STATUS LoadHotKeys();
void BuildHotKeyTable();
EFI_STATUS BootHotKeyOption(const BOOT_FLOW_ENTRY& row);
