// Small hook handlers that pass the moments of POST, boot and reset on to the platform.
#pragma once

#include "platform/uefi/uefi.h"

// HOOK_DRAW_POST_SCREEN; the second also HOOK_AFTER_LOGO.
void ApplyPendingReset();
void SignalConsoleInReady();
// HOOK_POST_KEY_CHECK; both arguments are ignored.
void NotifyPlatformPostPoll(void* event, size_t context);
// HOOK_ENTER_SETUP.
void NotifyOsLoaderPathProtocol();
// HOOK_SETUP_READY.
void CheckCsmPolicy();
// HOOK_LOAD_DEFAULTS: a defaults cache, and the address of the confirmation texts or 0.
void ForwardLoadDefaults(void* defaults, size_t confirmation);
// HOOK_AFTER_SAVE.
void CountSetupUpdates();
// HOOK_BEFORE_LEGACY_BOOT.
void ClearLegacyRegion();
// HOOK_AFTER_LEGACY_BOOT.
void DeleteLastBoot();
void RetryLegacyBoot();
// HOOK_BEFORE_EFI_BOOT.
void CopyAcpiSmbiosToLegacyRegion();
void NotifyBootPlatformOp();
void LaunchOsLoaderPath();
// HOOK_AFTER_EFI_BOOT.
void NotifyBootReturnPlatformOp();
// HOOK_BEFORE_RESET.
void ClearCmosFlagOnReset();
void DisableSataSettingsPreservation();
