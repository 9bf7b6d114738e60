#include "gui/setup/forms/question_events.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "engine/boot/options/boot_options.h"
#include "engine/core/callbacks.h"
#include "engine/core/conditions.h"
#include "engine/core/control_defaults.h"
#include "engine/core/graphical_setup.h"
#include "engine/core/opcodes.h"
#include "engine/core/questions.h"
#include "engine/core/setup_tables.h"
#include "engine/core/variable_cache.h"
#include "gui/setup/forms/form_navigation.h"
#include "gui/setup/forms/form_pages.h"
#include "gui/setup/forms/question_values.h"
#include "gui/setup/forms/special_actions.h"
#include "gui/setup/items/item_display.h"
#include "gui/setup/popups/password_popup.h"
#include "gui/setup/session/setup_language.h"
#include "gui/toolkit/controls/edit_box.h"
#include "platform/runtime/fallible.h"
#include "platform/uefi/private/variable_indexes.h"

namespace {

bool gValueEventRunning;
// The form sets in which a value was taken since the last save or discard. A check may name questions of other forms
// of its form set, which a change on one of them can make fail.
std::vector<EFI_HII_HANDLE> gEditedFormSets;

void NoteEditedFormSet(const CONTROL_INFO& control) {
    // Short of memory the form set is checked only as its values change.
    if (std::ranges::find(gEditedFormSets, control.hiiHandle) == gEditedFormSets.end())
        (void)TryAppend(gEditedFormSets, control.hiiHandle);
}

bool HasCallback(const CONTROL_INFO& control) { return (control.flags & CONTROL_FLAG_CALLBACK) != 0; }

void FollowLink(CONTROL_INFO& link) {
    const bool handled = SpecialControlAction(link);
    if (link.destinationPageIndex == kNoPage || (handled && !HasCallback(link))) return;

    SaveOldQuestionValue(nullptr);
    const uint16_t destination = link.destinationPageIndex;
    const EFI_STATUS status = NotifyQuestionChanging(link);
    if (handled || (EFI_ERROR(status) && status != EFI_UNSUPPORTED)) return RefreshCurrentForm();
    OpenFormPage(destination);
}

void RunAction(CONTROL_INFO& action) {
    if (SpecialControlAction(action)) return;
    RouteActionConfig(action);
    SaveOldQuestionValue(nullptr);
    NotifyQuestionChanging(action);
    RefreshCurrentForm();
}

void LoadFormDefaults(const CONTROL_INFO& resetButton) {
    LoadPageDefaults(resetButton, OpcodeAs<EFI_IFR_RESET_BUTTON>(resetButton.question).DefaultId);
    RefreshCurrentForm();
}

// A value that makes a check of its form fail is not taken, as a driver's refusal: the form's message says why, and
// the old value comes back before the driver hears of the new one.
bool RefuseInconsistentValue(const CONTROL_INFO& control, const std::optional<ValueBytes>& old) {
    if (!CheckInconsistentIf(control.pageIndex)) return false;
    SaveOldQuestionValue(nullptr);
    if (old) WriteQuestionBytes(control, *old);
    return true;
}

EFI_STATUS ChangeValue(const CONTROL_INFO& control, ValueBytes value) {
    SaveOldQuestionValue(&control);
    const std::optional<ValueBytes> old = ReadQuestionBytes(control);
    const EFI_STATUS status = WriteQuestionBytes(control, std::move(value));
    if (EFI_ERROR(status)) return status;
    if (RefuseInconsistentValue(control, old)) return EFI_ABORTED;
    NoteEditedFormSet(control);
    return NotifyQuestionChanging(control);
}

EFI_STATUS ChooseOption(const CONTROL_INFO& control, uint32_t index) {
    const OptionList options = GetOptionList(control);
    if (index >= options.values.size()) return EFI_INVALID_PARAMETER;
    const EFI_STATUS status = ChangeValue(control, MakeValue(options.values[index]));
    if (EFI_ERROR(status) || !IsDeleteList(control) || index == 0) return status;

    // The first line of a delete list only asks for a choice.
    const auto number = static_cast<uint16_t>(options.values[index]);
    if (control.variableIndex == kDeleteBootOptionVariable) {
        DeleteBootOption(number);
    } else {
        DeleteDriverOption(number);
    }
    RequestFormRebuild();
    return status;
}

EFI_STATUS ChangeDateOrTime(const CONTROL_INFO& control, const EFI_TIME& edited) {
    EFI_TIME time{};
    GetDateTimeValue(control, time);
    if (control.type == CONTROL_TYPE_DATE) {
        time.Year = edited.Year;
        time.Month = edited.Month;
        time.Day = edited.Day;
    } else {
        time.Hour = edited.Hour;
        time.Minute = edited.Minute;
        time.Second = edited.Second;
    }
    SaveOldQuestionValue(&control);
    const uint8_t storage = OpcodeAs<EFI_IFR_DATE>(control.question).Flags & EFI_QF_STORAGE;
    const std::optional<ValueBytes> old = ReadQuestionBytes(control);
    const EFI_STATUS status = SetDateTimeValue(control, time);
    if (EFI_ERROR(status) || storage != EFI_QF_STORAGE_NORMAL) return status;
    if (RefuseInconsistentValue(control, old)) return EFI_ABORTED;
    NoteEditedFormSet(control);
    return NotifyQuestionChanging(control);
}

EFI_STATUS ChangeQuestion(const CONTROL_INFO& control, const void* value) {
    switch (control.type) {
    case CONTROL_TYPE_DATE:
    case CONTROL_TYPE_TIME: return ChangeDateOrTime(control, *static_cast<const EFI_TIME*>(value));
    case CONTROL_TYPE_POPUP_SELECT: return ChooseOption(control, *static_cast<const uint32_t*>(value));
    case CONTROL_TYPE_STRING: return ChangeValue(control, MakeTextValue(static_cast<const char16_t*>(value)));
    case CONTROL_TYPE_NUMERIC: return ChangeValue(control, MakeValue(*static_cast<const uint64_t*>(value)));
    default: return ChangeValue(control, MakeValue(*static_cast<const uint32_t*>(value)));
    }
}

}  // namespace

void OnQuestionActivated(GUI_ITEM& item, const void* value) {
    CONTROL_INFO& control = *item.control;
    if (!control.question) return;
    if (control.IsLink()) return FollowLink(control);
    if (control.type == CONTROL_TYPE_ACTION) return RunAction(control);
    if (control.type == CONTROL_TYPE_PASSWORD) return OpenPasswordPopup(control);
    if (control.type == CONTROL_TYPE_RESET_BUTTON) return LoadFormDefaults(control);

    const bool outerEvent = std::exchange(gValueEventRunning, true);
    const bool isDateOrTime = control.type == CONTROL_TYPE_DATE || control.type == CONTROL_TYPE_TIME;
    const bool needsReset = (control.flags & CONTROL_FLAG_RESET_REQUIRED) != 0 && !isDateOrTime;
    if (value && !EFI_ERROR(ChangeQuestion(control, value)) && needsReset) gResetRequired = true;
    // Also after a refusal, so that the widget shows the stored value again.
    RefreshCurrentForm();
    gValueEventRunning = outerEvent;
}

EFI_STATUS NotifyQuestionChanging(const CONTROL_INFO& control) {
    if (!HasCallback(control)) return EFI_SUCCESS;
    return CallQuestionCallback(control, control.questionId, ENGINE_ACTION_CHANGING);
}

void RefreshCurrentForm() {
    FollowLanguageChange();
    GUI_ITEM* form = CurrentFormPage();
    if (!form) return;
    UpdateItemTexts(*form);
    RefreshTree(*form);
}

bool IsValueEventRunning() { return gValueEventRunning; }

uint64_t GetEditCallbackFlags() { return CEditBox::CommitFlags(); }

bool CheckEditedFormsConsistency() {
    if (CheckInconsistentIf(gCurrentPageIndex)) return true;
    for (uint32_t pageIndex = 0; pageIndex < PageCount(); ++pageIndex) {
        const PAGE_INFO& page = *PageAt(pageIndex);
        const bool edited = std::ranges::find(gEditedFormSets, page.hiiHandle) != gEditedFormSets.end();
        if (edited && pageIndex != gCurrentPageIndex && IsPagePresent(page) && CheckInconsistentIf(pageIndex))
            return true;
    }
    return false;
}

void ForgetEditedForms() { gEditedFormSets.clear(); }
