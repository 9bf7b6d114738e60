// Saving and discarding the user's changes, and loading the defaults. A confirmation is asked in a text-mode box.
#pragma once

#include "engine/core/variable_cache.h"
#include "platform/uefi/private/setup_services.h"

inline constexpr EFI_GUID DiscardChangesEventGuid = "AD138458-C1BF-4D2A-A806-6DFDA004024F"_guid;
inline constexpr EFI_GUID LoadDefaultsEventGuid = "855FBEB3-0535-4A69-9B6C-2A90E5739707"_guid;
inline constexpr EFI_GUID SaveStartEventGuid = "F7AE935C-E0CF-42C6-A634-E92D73AEB107"_guid;
inline constexpr EFI_GUID BootOrderChangedEventGuid = "1B6BC809-C986-4937-934F-1EA58622FE50"_guid;
inline constexpr EFI_GUID SaveChangesEventGuid = "D84BEFF0-159A-4B60-9AB9-AC5C474BD3B1"_guid;

extern const MSGBOX_TEXTS kDiscardTexts;
extern const MSGBOX_TEXTS kFailSafeDefaultsTexts;
extern const MSGBOX_TEXTS kOptimizedDefaultsTexts;
extern const MSGBOX_TEXTS kSaveAndExitTexts;
extern const MSGBOX_TEXTS kSaveAndResetTexts;
extern const MSGBOX_TEXTS kSaveTexts;
extern const MSGBOX_TEXTS kExitWithoutSavingTexts;
extern const MSGBOX_TEXTS kResetWithoutSavingTexts;
extern const MSGBOX_TEXTS kSaveUserDefaultsTexts;
extern const MSGBOX_TEXTS kRestoreUserDefaultsTexts;

// Reads the working cache from storage again. When the user declines, nothing changes and the result is the box's
// answer: the number of the button chosen, never 0. When storage cannot be read whole the edited values stay and the
// error comes back.
EFI_STATUS DiscardChanges(bool confirm);
// Copies every question's value from gOptimizedDefaults or gFailSafeDefaults. Passwords and the language stay.
void LoadDefaults(const VariableCache& defaults, const MSGBOX_TEXTS* confirmation = nullptr);

// Writes every setup variable with the boot, driver and legacy orders, between the two save events. It checks and asks
// nothing. A write that fails does not stop the others; the first failure is the result.
EFI_STATUS WriteAllSetupVariables();
// The same after the confirmation and the forms' validity checks. True when everything was saved.
bool SaveChanges(const MSGBOX_TEXTS* confirmation = nullptr);
bool SaveAndReset();
// True when the user confirmed.
bool ExitWithoutSaving();
