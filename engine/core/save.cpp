#include "engine/core/save.h"

#include <algorithm>

#include "engine/boot/options/legacy_groups.h"
#include "engine/core/callbacks.h"
#include "engine/core/conditions.h"
#include "engine/core/control_defaults.h"
#include "engine/core/defaults.h"
#include "engine/core/hooks.h"
#include "engine/core/questions.h"
#include "engine/core/setup_tables.h"
#include "engine/core/values/legacy_order.h"
#include "engine/textui/browser/application.h"
#include "engine/textui/query_box.h"
#include "platform/runtime/services.h"
#include "resources/string_ids.h"

const MSGBOX_TEXTS kDiscardTexts{0, STR_LOAD_PREVIOUS_TITLE, kOwnStringsHandle, STR_LOAD_PREVIOUS_QUESTION};
const MSGBOX_TEXTS kFailSafeDefaultsTexts{0, STR_FAIL_SAFE_DEFAULTS_TITLE, kOwnStringsHandle,
                                          STR_LOAD_FAIL_SAFE_QUESTION};
const MSGBOX_TEXTS kOptimizedDefaultsTexts{0, STR_OPTIMIZED_DEFAULTS_TITLE, kOwnStringsHandle,
                                           STR_LOAD_OPTIMIZED_QUESTION};
const MSGBOX_TEXTS kSaveAndExitTexts{0, STR_SAVE_AND_EXIT_TITLE, kOwnStringsHandle, STR_SAVE_EXIT_QUESTION};
const MSGBOX_TEXTS kSaveAndResetTexts{0, STR_SAVE_AND_RESET_TITLE, kOwnStringsHandle, STR_SAVE_RESET_QUESTION};
const MSGBOX_TEXTS kSaveTexts{0, STR_SAVE_VALUES_TITLE, kOwnStringsHandle, STR_SAVE_VALUES_QUESTION};
const MSGBOX_TEXTS kExitWithoutSavingTexts{0, STR_EXIT_WITHOUT_SAVING_TITLE, kOwnStringsHandle,
                                           STR_EXIT_UNSAVED_QUESTION};
const MSGBOX_TEXTS kResetWithoutSavingTexts{0, STR_RESET_WITHOUT_SAVING_TITLE, kOwnStringsHandle,
                                            STR_RESET_UNSAVED_QUESTION};
const MSGBOX_TEXTS kSaveUserDefaultsTexts{0, STR_SAVE_USER_DEFAULTS_TITLE, kOwnStringsHandle, STR_SAVE_VALUES_QUESTION};
const MSGBOX_TEXTS kRestoreUserDefaultsTexts{0, STR_RESTORE_USER_DEFAULTS_TITLE, kOwnStringsHandle,
                                             STR_RESTORE_USER_DEFAULTS};

namespace {

// What the defaults must not touch: the language, the user's own defaults, and what the pages keep for themselves.
constexpr uint32_t kVariablesWithoutDefaults[] = {
    kLanguageVariable,         kUserDefaultsVariable,    kHddSecurityVariable,
    kDeleteBootOptionVariable, kAddBootOptionVariable,   kLegacyGroupCountVariable,
    kLegacyGroupVariable,      kAddDriverOptionVariable, kDeleteDriverOptionVariable};

bool Confirmed(const MSGBOX_TEXTS* texts) { return texts == nullptr || ShowQueryBox(*texts, MSGBOX_TYPE_YES_NO) == 0; }

// Keeps the legacy-order page on its group after the values under it were replaced.
void RestoreLegacyGroup(uint16_t optionNumber) {
    gCurrentLegacyGroup = FindBootOption(optionNumber);
    if (gCurrentLegacyGroup == nullptr) return;
    const auto memberCount = static_cast<uint16_t>(gCurrentLegacyGroup->members.size());
    WriteQuestionValue(kLegacyGroupVariable, 0, sizeof memberCount, &memberCount);
}

void CopyDefault(const CONTROL_INFO& control, const VariableCache& defaults) {
    const uint32_t index = control.variableIndex;
    if (index >= defaults.size() || index >= gVariableCache.size() || !HasStorage(control)) return;
    if (std::ranges::binary_search(kVariablesWithoutDefaults, index)) return;

    const std::span<const uint8_t> source = defaults[index].Bytes();
    const size_t offset = GetVarStoreOffset(control);
    const size_t width =
        control.type == CONTROL_TYPE_ORDERED_LIST ? control.defaultWidth : GetQuestionWidth(control.question);
    if (width == 0 || offset + width > source.size()) return;

    if (index == kBootOrderVariable || index == kDriverOrderVariable) {
        gVariableCache[index].Assign(source);
    } else if (index == kLegacyOrderVariable) {
        SyncLegacyDevOrder(gVariableCache[index], source);
    } else {
        WriteDefaultBytes(control, source.subspan(offset, width), gVariableCache);
    }
}

void LoadControlDefault(const CONTROL_INFO& control, const VariableCache& defaults) {
    // What the cache holds around the default is not the stored value, so the default cannot be laid over it.
    if (IsUnreadableVariable(control.variableIndex) && HasStorage(control)) {
        gDefaultsPassedOver = true;
        return;
    }
    if ((control.flags & CONTROL_FLAG_CALLBACK) != 0) {
        SaveOldQuestionValue(nullptr);
        if (CallQuestionCallback(control, control.questionId, ENGINE_ACTION_DEFAULT_STANDARD) != EFI_UNSUPPORTED)
            return;
    }
    if ((control.flags & CONTROL_FLAG_DEFAULT_EXPRESSION) == 0) CopyDefault(control, defaults);
}

void LoadEveryDefault(const VariableCache& defaults) {
    const ScopedFlag active(gCallbackActive);
    for (uint32_t pageIndex = 0; pageIndex < PageCount(); ++pageIndex) {
        if (!IsPagePresent(*PageAt(pageIndex))) continue;
        for (const CONTROL_INFO* control : PageControls(pageIndex)) LoadControlDefault(*control, defaults);
    }
    SignalProtocolEvent(LoadDefaultsEventGuid);
}

}  // namespace

EFI_STATUS DiscardChanges(bool confirm) {
    if (confirm) {
        if (const uint8_t answer = ShowQueryBox(kDiscardTexts, MSGBOX_TYPE_YES_NO); answer != 0) return answer;
    }

    const uint16_t legacyGroup = CurrentLegacyGroupNumber();
    RestoreDeletedOptions();
    FreeNvramSnapshot();
    // Without the stored values in full the edited ones stay, rather than defaults that would pass for stored.
    constexpr bool kEveryValueRead = true;
    if (const EFI_STATUS status = LoadVariableCache(nullptr, kEveryValueRead); EFI_ERROR(status)) return status;
    RestoreKeptLanguage();
    CallHook(HOOK_AFTER_LOAD_PREVIOUS);
    RestoreLegacyGroup(legacyGroup);
    if (!gChangesSaved) gResetRequired = false;

    CallFormCallbacks(ENGINE_ACTION_RETRIEVE);
    if (gApplication != nullptr) gApplication->OnValuesReloaded();
    return SignalProtocolEvent(DiscardChangesEventGuid);
}

void LoadDefaults(const VariableCache& defaults, const MSGBOX_TEXTS* confirmation) {
    if (!Confirmed(confirmation)) return;

    const uint16_t legacyGroup = CurrentLegacyGroupNumber();
    LoadEveryDefault(defaults);
    RestoreLegacyGroup(legacyGroup);
    gResetRequired = true;
    CallHook(HOOK_AFTER_LOAD_DEFAULTS);
    if (gApplication != nullptr) gApplication->OnValuesReloaded();
}

bool SaveChanges(const MSGBOX_TEXTS* confirmation) {
    if (!Confirmed(confirmation) || CheckNoSubmitIf()) return false;
    if (gApplication != nullptr && CheckInconsistentIf(gApplication->currentPage)) return false;
    return !EFI_ERROR(WriteAllSetupVariables());
}

bool SaveAndReset() {
    if (!SaveChanges(&kSaveAndResetTexts)) return false;
    gChangesSaved = true;
    gResetRequired = true;
    return true;
}

bool ExitWithoutSaving() {
    if (!Confirmed(&kExitWithoutSavingTexts)) return false;
    DiscardChanges(false);
    gChangesSaved = false;
    return true;
}
