// The fail-safe and optimized defaults caches, and the user's own defaults.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/variable_cache.h"
#include "platform/uefi/private/variable_indexes.h"

// Builds both caches: the stored values, then the forms' defaults, then "MfgDefaults" or "StdDefaults" over them.
EFI_STATUS LoadNvramDefaults();
// The same, with the default boot, driver and legacy orders.
EFI_STATUS InitDefaultsCaches();

// The language that DiscardChanges goes back to: kept when the caches are built and after every save.
void KeepStoredLanguage();
void RestoreKeptLanguage();

// Grows the caches after a form set was parsed while setup runs, and has the graphical setup build its pages.
void UpdateCachesForNewVarStores(EFI_HII_HANDLE handle, uint32_t previousVariableCount);

// A copy of all settings but the passwords, kept in a variable of its own.
EFI_STATUS SaveUserDefaults();
// Clears the passwords from a copy that earlier versions saved with them.
EFI_STATUS ForgetPasswordsInUserDefaults();
// Passwords stay as they are. EFI_NOT_FOUND when none were saved.
EFI_STATUS RestoreUserDefaults();
