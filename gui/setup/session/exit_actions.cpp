#include "gui/setup/session/exit_actions.h"

#include "engine/boot/options/order_save.h"
#include "engine/boot/platform/platform_hooks.h"
#include "engine/core/conditions.h"
#include "engine/core/defaults.h"
#include "engine/core/graphical_setup.h"
#include "engine/core/hooks.h"
#include "engine/core/save.h"
#include "engine/core/variable_cache.h"
#include "gui/setup/easy/easy_mode.h"
#include "gui/setup/easy/front_page.h"
#include "gui/setup/easy/front_popups.h"
#include "gui/setup/forms/form_pages.h"
#include "gui/setup/forms/question_events.h"
#include "gui/setup/info/tuning_mode.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/popups/change_summary.h"
#include "gui/setup/popups/password_popup.h"
#include "gui/setup/session/setup_language.h"
#include "gui/setup/update_pages.h"
#include "gui/toolkit/event_manager.h"
#include "resources/string_ids.h"

namespace {

struct ACTION_ENTRY {
    ExitAction action;
    void (*handler)();
};

void ConfirmSaveValues() { OpenMessageBox(kSaveTexts, MESSAGE_ACTION_SAVE); }

void ConfirmSaveUserDefaults() {
    OpenMessageBox(STR_SAVE_USER_DEFAULTS_TITLE, kSaveTexts.message, MESSAGE_ACTION_SAVE_USER_DEFAULTS);
}

void ConfirmRestoreUserDefaults() {
    OpenMessageBox(STR_RESTORE_USER_DEFAULTS_TITLE, STR_RESTORE_USER_DEFAULTS, MESSAGE_ACTION_RESTORE_USER_DEFAULTS);
}

constexpr ACTION_ENTRY kActions[] = {
    {ExitAction::OpenFlashUtility, EnterFlashUtility},
    {ExitAction::SaveAndExit, ConfirmSaveAndExit},
    {ExitAction::ExitWithoutSaving, ConfirmExitWithoutSaving},
    {ExitAction::SaveAndReset, ShowChangeSummary},
    {ExitAction::ResetWithoutSaving, ConfirmResetWithoutSaving},
    {ExitAction::SaveValues, ConfirmSaveValues},
    {ExitAction::LoadPreviousValues, ConfirmLoadPreviousValues},
    {ExitAction::LoadOptimizedDefaults, ConfirmLoadOptimizedDefaults},
    {ExitAction::SaveUserDefaults, ConfirmSaveUserDefaults},
    {ExitAction::RestoreUserDefaults, ConfirmRestoreUserDefaults},
};

void Quit() { CEventManager::Instance().quit = true; }

bool ReportFailure(EFI_STATUS status) {
    if (EFI_ERROR(status)) ShowSaveError();
    return EFI_ERROR(status);
}

bool Save() {
    ReturnToCurrentPage();
    SyncTuningModeFromOc();
    if (CheckNoSubmitIf() || CheckEditedFormsConsistency()) return false;  // Each has said why.
    if (!SaveBootDriverOrder()) {
        ShowSaveError();
        return false;
    }
    KeepEntryLanguage();
    ForgetEditedForms();
    return true;
}

// After many values have changed at once.
void ShowNewValues() {
    RememberOcState();
    ShowEasyModeDefaults();
    FollowLanguageChange();
    RefreshAllPageTexts();
    RequestFormRebuild();
    ReturnToCurrentPage();
}

// False, after saying so, when the stored values could not be read again; the edited ones are then still shown.
bool DiscardEdits() {
    if (EFI_ERROR(DiscardChanges(false))) {
        MessageBoxIds(STR_ERROR, STR_DISCARD_FAILED, MSGBOX_TYPE_OK);
        return false;
    }
    ForgetEditedForms();
    return true;
}

// A reset stays due only for what was saved. Leaving setup stores nothing either way, so only staying in it needs to
// be told of a failure.
bool DiscardUnsaved(bool staying) {
    const bool resetRequired = gResetRequired && gChangesSaved;
    const bool discarded = staying ? DiscardEdits() : !EFI_ERROR(DiscardChanges(false));
    if (!discarded && staying) return false;
    if (discarded) RememberOcState();
    ForgetEditedForms();
    gResetRequired = resetRequired;
    gChangesSaved = false;
    return true;
}

void LoadOptimizedDefaults() {
    CallHookWithArgs(HOOK_LOAD_DEFAULTS, ForwardLoadDefaults, &gOptimizedDefaults, 0);
    ShowNewValues();
}

void LeaveAdvancedMode() {
    if (!DiscardUnsaved(true)) return ReturnToCurrentPage();
    RestoreEntryLanguage();
    RefreshAllPageTexts();
    ShowFrontPage();
}

}  // namespace

void ShowSaveError() { MessageBoxIds(STR_ERROR, STR_SAVE_FAILED, MSGBOX_TYPE_OK); }

void RunExitAction(ExitAction action) {
    // Adding and deleting a boot option choose from a list, which opens over the form as it is now.
    if (action == ExitAction::AddBootOption || action == ExitAction::DeleteBootOption) ReturnToCurrentPage();
    for (const ACTION_ENTRY& entry : kActions) {
        if (entry.action == action) entry.handler();
    }
}

void ConfirmSaveAndExit() { OpenMessageBox(kSaveAndExitTexts, MESSAGE_ACTION_SAVE_AND_EXIT); }
void ConfirmExitWithoutSaving() { OpenMessageBox(kExitWithoutSavingTexts, MESSAGE_ACTION_EXIT_WITHOUT_SAVING); }
void ConfirmResetWithoutSaving() { OpenMessageBox(kResetWithoutSavingTexts, MESSAGE_ACTION_RESET_WITHOUT_SAVING); }
void ConfirmLoadPreviousValues() { OpenMessageBox(kDiscardTexts, MESSAGE_ACTION_LOAD_PREVIOUS); }
void ConfirmLoadOptimizedDefaults() { OpenMessageBox(kOptimizedDefaultsTexts, MESSAGE_ACTION_LOAD_DEFAULTS); }
void ConfirmLeaveAdvancedMode() { OpenMessageBox(kExitWithoutSavingTexts, MESSAGE_ACTION_LEAVE_ADVANCED_MODE); }

bool SaveAndLeaveSetup(bool reset) {
    StoreEasyModeChoices();
    if (!Save()) return false;
    SaveFrontPageLayout();
    if (reset) gResetRequired = true;
    Quit();
    return true;
}

void OnMessageBoxAction(MESSAGE_ACTION action) {
    switch (action) {
    case MESSAGE_ACTION_NONE: return ReturnToCurrentPage();
    case MESSAGE_ACTION_SAVE_AND_EXIT:
    case MESSAGE_ACTION_SAVE_AND_RESET: SaveAndLeaveSetup(action == MESSAGE_ACTION_SAVE_AND_RESET); return;
    case MESSAGE_ACTION_EXIT_WITHOUT_SAVING: DiscardUnsaved(false); return Quit();
    case MESSAGE_ACTION_RESET_WITHOUT_SAVING:
        gResetRequired = true;
        gChangesSaved = false;
        return Quit();
    case MESSAGE_ACTION_SAVE:
        if (Save()) gChangesSaved = true;
        return;
    case MESSAGE_ACTION_LOAD_PREVIOUS:
        if (DiscardEdits()) ShowNewValues();
        return;
    case MESSAGE_ACTION_LOAD_DEFAULTS: return LoadOptimizedDefaults();
    case MESSAGE_ACTION_SAVE_USER_DEFAULTS:
        if (!ReportFailure(SaveUserDefaults())) KeepEntryLanguage();
        return ReturnToCurrentPage();
    case MESSAGE_ACTION_RESTORE_USER_DEFAULTS: RestoreUserDefaults(); return ShowNewValues();
    case MESSAGE_ACTION_LEAVE_ADVANCED_MODE: return LeaveAdvancedMode();
    case MESSAGE_ACTION_CLEAR_PASSWORD: return ClearPassword();
    case MESSAGE_ACTION_RETRY_PASSWORD: return RetryPassword();
    case MESSAGE_ACTION_WRITE_BOOT_ORDER: ReportFailure(WritePendingBootOrder()); return ShowFrontPage();
    case MESSAGE_ACTION_LEAVE_BOOT_MENU: return ShowFrontPage();
    }
    // Only a box of this driver's arms a code, and each is named above: an unknown one starts nothing.
    ReturnToCurrentPage();
}

void OnMessageBoxCancel(MESSAGE_ACTION action) {
    switch (action) {
    case MESSAGE_ACTION_CLEAR_PASSWORD: return RetryPassword();
    case MESSAGE_ACTION_WRITE_BOOT_ORDER: return ShowBootOrderPopup();
    case MESSAGE_ACTION_LEAVE_BOOT_MENU: return ShowBootMenuPopup();
    default: return ReturnToCurrentPage();
    }
}
