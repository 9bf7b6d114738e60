#include "gui/setup/forms/timed_refresh.h"

#include <algorithm>

#include "engine/core/callbacks.h"
#include "engine/core/forms/refresh_events.h"
#include "engine/core/opcodes.h"
#include "engine/core/questions.h"
#include "engine/core/setup_tables.h"
#include "gui/setup/forms/question_events.h"
#include "gui/setup/forms/question_values.h"
#include "gui/setup/items/item_display.h"
#include "gui/setup/session/pointer_device.h"
#include "gui/toolkit/containers/page_container.h"
#include "platform/uefi/private/form_ids.h"

namespace {

constexpr uint8_t kClockPeriodsPerSecond = 5;
constexpr uint8_t kPeriodsPerCount = 10;
// An action under a condition that compares with this value is a driver's way to be called regularly.
constexpr uint16_t kPolledActionMark = 11;

bool IsDateOrTime(const CONTROL_INFO& control) {
    return control.type == CONTROL_TYPE_DATE || control.type == CONTROL_TYPE_TIME;
}

// On the monitor form a one-of's callback puts the present reading into its option texts.
bool IsSensorReading(const CONTROL_INFO& control) {
    const PAGE_INFO* page = PageAt(control.pageIndex);
    return control.type == CONTROL_TYPE_POPUP_SELECT && control.RefreshPeriod() == 0 &&
           (control.flags & CONTROL_FLAG_CALLBACK) != 0 && page && page->formId == kFormMonitor;
}

bool IsPolledAction(const CONTROL_INFO& control) {
    return control.type == CONTROL_TYPE_ACTION && control.condition &&
           GetSuppressIfCompareValue(control.condition, control.question) == kPolledActionMark;
}

// A row with a period of its own follows what its driver reads from the hardware: its callback is asked for the
// present value, which a string gets through its store alone.
bool FollowsItsDriver(const GUI_ITEM& row) {
    const uint16_t type = row.control->type;
    return row.refreshInterval != 0 &&
           (type == CONTROL_TYPE_POPUP_SELECT || type == CONTROL_TYPE_CHECKBOX || type == CONTROL_TYPE_STRING);
}

// Binding a value again would throw away what is being typed, so only what has changed is raised.
void RefreshRowConditions(GUI_ITEM& row) {
    const bool stateChanged = ComputeQuestionState(*row.control) != row.state;
    ForEachItem(row, [stateChanged](GUI_ITEM& item) {
        if (!item.control) return;
        if (stateChanged) item.Raise(REFRESH_STATE);
        if (item.valueType == VALUE_TYPE_LIST) item.Raise(REFRESH_MODEL);
        if (item.valueType != VALUE_TYPE_NONE && GetItemText(item) != item.shownValue) item.Raise(REFRESH_VALUE);
    });
}

void AskItsDriver(GUI_ITEM& row) {
    const CONTROL_INFO& control = *row.control;
    // A reading that changes under a held button would move what is being dragged.
    const PAGE_INFO* page = PageAt(control.pageIndex);
    if (page && page->formId == kFormMonitor && IsPointerBusy()) return;
    if (control.type != CONTROL_TYPE_STRING) {
        SaveOldQuestionValue(nullptr);
        NotifyQuestionChanging(control);
    }
    RefreshRowConditions(row);
}

void RefreshQuestion(GUI_ITEM& row, GUI_ITEM* rowAbove) {
    const CONTROL_INFO& control = *row.control;
    if (FollowsItsDriver(row)) {
        // A drop-down or a page sliding in would have its rows change under it.
        if (TransitionIdle) AskItsDriver(row);
        return;
    }
    if (IsPolledAction(control)) {
        if (control.flags & CONTROL_FLAG_CALLBACK) CallQuestionCallbackOther(control, control.questionId);
        if (rowAbove) UpdateItemTexts(*rowAbove);
    }
    const bool reloaded = !EFI_ERROR(LoadControlValue(control));
    if (reloaded || IsDateOrTime(control) || control.type == CONTROL_TYPE_ACTION) RefreshRowConditions(row);
}

void RefreshLiveValue(GUI_ITEM& item) {
    if (IsValueEventRunning() || IsPointerBusy()) return;
    if (item.view && item.view->IntersectsScreen()) item.Raise(REFRESH_VALUE);
}

bool IsDue(GUI_ITEM& item, uint8_t nextCountdown) {
    if (item.refreshCountdown == 0 || --item.refreshCountdown != 0) return false;
    item.refreshCountdown = nextCountdown;
    return true;
}

uint8_t RowRefreshSeconds(const GUI_ITEM& row) {
    return row.refreshInterval != 0 ? row.refreshInterval : GetRefreshSeconds(*row.control);
}

}  // namespace

uint8_t GetRefreshSeconds(const CONTROL_INFO& control) {
    const uint8_t period = control.RefreshPeriod();
    if (period == 0 || control.type == CONTROL_TYPE_ACTION) return period;
    return std::max<uint8_t>(1, period / (IsDateOrTime(control) ? kClockPeriodsPerSecond : kPeriodsPerCount));
}

void SetRowRefresh(GUI_ITEM& row) {
    const bool hasLiveValue = std::ranges::any_of(
        row.children, [](const auto& child) { return child->kind == ITEM_KIND_OWN && child->refreshCountdown != 0; });
    if (IsSensorReading(*row.control) || hasLiveValue) row.refreshInterval = kLiveValueSeconds;
    row.refreshCountdown = RowRefreshSeconds(row);
}

// While a transition runs, the clock and the questions that reload their stores go on; only the live readings and
// the rows that ask their drivers wait, though their time still counts.
void RefreshTimedRows(GUI_ITEM& form) {
    GUI_ITEM* rowAbove = nullptr;
    ForEachItem(form, [&rowAbove](GUI_ITEM& item) {
        if (item.kind == ITEM_KIND_OWN && IsDue(item, kLiveValueSeconds) && TransitionIdle) RefreshLiveValue(item);
        if (item.kind != ITEM_KIND_QUESTION_ROW || !item.control->question) return;
        if (TakeRefreshSignal(*item.control)) {
            RefreshRowConditions(item);  // Its event has reloaded it already.
        } else if (IsDue(item, RowRefreshSeconds(item))) {
            RefreshQuestion(item, rowAbove);
        }
        rowAbove = &item;
    });
    RefreshTree(form);
}
