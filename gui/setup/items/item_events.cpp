#include "gui/setup/items/item_events.h"

#include "engine/core/hii_strings.h"
#include "engine/core/setup_records.h"
#include "engine/textui/hot_keys.h"
#include "gui/setup/forms/question_events.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/items/tooltip.h"
#include "gui/setup/popups/message_box.h"
#include "gui/setup/popups/popup_list.h"
#include "gui/toolkit/application.h"
#include "gui/toolkit/controls/list_box.h"
#include "gui/toolkit/event_manager.h"
#include "gui/toolkit/focus_manager.h"
#include "resources/string_ids.h"

namespace {

bool gEditPanelOpen;

GUI_ITEM& ItemOf(uint64_t actionCode) { return *reinterpret_cast<GUI_ITEM*>(actionCode); }

bool IsPageContainer(const GUI_ITEM& item) {
    return item.layoutType == LAYOUT_PAGE_CONTAINER || item.layoutType == LAYOUT_ANIMATED_PAGE;
}

// A field commits when it loses the focus. What is being typed must count before a key saves or leaves the page.
void CommitFocusedField() { CEventManager::Instance().SetFocus(CFocusManager::Instance().FocusedView()); }

void StoreOwnValue(GUI_ITEM& item, const void* value) {
    if (!value) return;
    if (item.layoutType == LAYOUT_EDIT_BOX && !IsNumberType(item.valueType)) {
        item.own.text = static_cast<const char16_t*>(value);
    } else if (item.layoutType == LAYOUT_EDIT_BOX) {
        std::memcpy(&item.own.number, value, sizeof(item.own.number));
    } else if (item.valueType == VALUE_TYPE_LIST || item.valueType == VALUE_TYPE_BOOLEAN) {
        item.own.number = *static_cast<const uint32_t*>(value);
    } else {
        return;
    }
    // Controls only ask for a value; they show it once it is bound.
    item.Raise(REFRESH_VALUE);
}

void Activate(GUI_ITEM& item, const void* value) {
    if (item.kind == ITEM_KIND_PROMPT || item.kind == ITEM_KIND_VALUE) return OnQuestionActivated(item, value);
    StoreOwnValue(item, value);
    item.on.activate(item);
    if (item.refresh != REFRESH_NONE) RefreshTree(item);
}

void Escape(GUI_ITEM& item) {
    if (item.on.escape) return item.on.escape(item);
    if (item.parent) return Escape(*item.parent);
    if (MODAL_POPUP_ACTIVE) return EndModalPopup();
    ReturnToCurrentPage();
}

// A question's control gives up its edit. A driver's popup list over the form is cancelled with it; nothing else
// changes, so the form stays where it is.
void CancelQuestion(GUI_ITEM& item) {
    // The editor showed its own date or time while it was open.
    if (item.control->type == CONTROL_TYPE_DATE || item.control->type == CONTROL_TYPE_TIME) RefreshCurrentForm();
    if (IsPopupListShown()) EndModalPopup();
}

void Hover(GUI_ITEM& item, bool entered) {
    if (item.own.tooltip != 0) entered ? ShowTooltip(SetupText(item.own.tooltip)) : HideTooltip();
    if (item.on.hover) item.on.hover(item, entered);
}

// A click on a prompt is meant for the control after it in its row.
void FocusNextField(GUI_ITEM& prompt) {
    const bool isInRow =
        prompt.control && prompt.view && prompt.parent && prompt.parent->kind == ITEM_KIND_QUESTION_ROW;
    if (!isInRow || PageOfItem(prompt) != gCurrentPage) return;
    CView* next = CView::FindNextFocusable(prompt.view->GetNextSibling());
    if (!next) return;
    // An item of the row is also scrolled into sight.
    if (GUI_ITEM* field = FindItem(*prompt.parent, [next](const GUI_ITEM& item) { return item.view == next; })) {
        FocusItem(*field);
    } else {
        CEventManager::Instance().SetFocus(next);
    }
}

// A page container reports the keys that nothing under it took, and reads back whether they were used.
void OnUnusedKey(GUI_ITEM& container, uint32_t action, bool& used) {
    const KEY_RECORD key = CEventManager::Instance().currentKey;
    if (action == KEY_ACTION_ESCAPE) {
        used = true;
        CommitFocusedField();
        Escape(container);
    } else if (IsHotKey(key) && (!MODAL_POPUP_ACTIVE || key.scanCode == SCAN_F12)) {
        used = true;
        CommitFocusedField();
        DispatchHotKey(key);
    }
}

void OnTimerEvent(GUI_ITEM& item, const void* notice) {
    if (notice) {
        gEditPanelOpen = *static_cast<const uint32_t*>(notice) == EDIT_PANEL_OPENED;
    } else if (PageOfItem(item) == gShownPage) {
        item.on.tick(item);
    }
}

}  // namespace

void OnItemEvent(uint64_t actionCode, CONTROL_EVENT* event, void* value) {
    GUI_ITEM& item = ItemOf(actionCode);
    if (item.on.event && item.on.event(item, event->code, value)) return;
    if (event->code == CONTROL_EVENT_TIMER) return OnTimerEvent(item, value);
    if (IsPageContainer(item)) {
        if (value) OnUnusedKey(item, event->code, *static_cast<bool*>(value));
        return;
    }

    switch (event->code) {
    case CONTROL_EVENT_ACTIVATED: return Activate(item, value);
    case CONTROL_EVENT_CANCELLED: return item.control ? CancelQuestion(item) : Escape(item);
    case CONTROL_EVENT_ROW_FOCUS:
        if (item.on.focus) item.on.focus(item, value == nullptr);
        return;
    case CONTROL_EVENT_FOCUSED:
    case CONTROL_EVENT_BLURRED:
        if (item.on.focus) item.on.focus(item, event->code == CONTROL_EVENT_FOCUSED);
        return;
    case CONTROL_EVENT_POINTER_ENTERED:
    case CONTROL_EVENT_POINTER_LEFT: return Hover(item, event->code == CONTROL_EVENT_POINTER_ENTERED);
    case CONTROL_EVENT_CURRENT_ITEM:
        if (GUI_PAGE* page = PageOfItem(item)) page->currentItem = static_cast<const GUI_ITEM*>(value);
        return;
    case CONTROL_EVENT_NEXT_FIELD: return FocusNextField(item);
    default: return;
    }
}

bool IsTimedRefreshAllowed() { return !gEditPanelOpen; }

void ReportInvalidInputRange(uint64_t actionCode) {
    GUI_ITEM& field = ItemOf(actionCode);
    MessageBoxIds(STR_ERROR, STR_INVALID_INPUT_RANGE, MSGBOX_TYPE_OK);
    if (GUI_PAGE* page = PageOfItem(field)) ShowPage(*page, &field);
}

bool ReportsPasswordOnEnter(uint64_t actionCode) { return static_cast<bool>(ItemOf(actionCode).on.activate); }
