#include "gui/setup/items/item_display.h"

#include "engine/core/deferred_strings.h"
#include "engine/core/hii_strings.h"
#include "gui/setup/forms/question_values.h"
#include "gui/setup/items/item_events.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/items/widget_factory.h"
#include "gui/setup/string_printf.h"
#include "gui/toolkit/screen.h"
#include "gui/toolkit/view.h"

namespace {

// What SetItemComputedText reads back, kept from one call to the next.
std::u16string gStoredText;

std::u16string OwnText(const OWN_ITEM_DATA& own) {
    if (own.text) return *own.text;
    return own.stringId == 0 ? u"" : BreakSpelledLines(SetupText(own.stringId));
}

// What is put on a label is part of its face: the label itself takes the pointer there.
bool IsOnLabel(const GUI_ITEM& item) { return item.parent && item.parent->layoutType == LAYOUT_LABEL; }

CView* HostView(const GUI_ITEM& item) {
    if (!item.parent) return CScreen::Instance().GetPageLayer();
    return item.parent->widget && !IsOnLabel(item) ? item.parent->widget->GetChildHost() : item.parent->view;
}

// Containers report the keys that nobody took; those should reach only the root, and reach it once.
bool WantsEvents(const GUI_ITEM& item) {
    const ITEM_HANDLERS& on = item.on;
    return !item.parent || item.control || item.focusable || on.activate || on.escape || on.tick || on.focus ||
           on.hover || on.event || item.layoutType == LAYOUT_SETUP_PAGE;
}

void BindItemController(GUI_ITEM& item) {
    item.widget->SetActionCode(reinterpret_cast<uintptr_t>(&item));
    item.widget->SetProperties(item.properties);
    if (IsOnLabel(item)) item.view->SetHitTestable(false);
    if (WantsEvents(item)) item.widget->SetCallback(OnItemEvent);
}

void ApplyItemRecord(GUI_ITEM& item) {
    VALUE_RECORD record = item.kind == ITEM_KIND_VALUE ? BuildQuestionRecord(*item.control) : item.own.record;
    if (record.kind == RECORD_NONE) return;
    item.widget->SetRecordKind(record.kind);
    item.widget->SetValueRecord(std::move(record));
}

void ApplyItemValue(GUI_ITEM& item) {
    if (item.valueType == VALUE_TYPE_NONE) return;
    item.shownValue = GetItemText(item);
    item.widget->SetValueType(item.valueType);
    item.widget->BindValue(item.shownValue);
}

void ApplyItemState(GUI_ITEM& item) {
    if (item.control) item.state = ComputeQuestionState(*item.control);
    item.widget->SetState(item.state);
    // The focus list belongs to the page on top; a page beneath a popup joins it again when it is shown.
    if (PageOfItem(item) == gShownPage) item.widget->RegisterFocus();
}

void ApplyRefreshLevel(GUI_ITEM& item) {
    if (item.refresh >= REFRESH_VALUE) item.on.update(item);
    const REFRESH_LEVEL level = std::exchange(item.refresh, REFRESH_NONE);
    if (!item.widget) return;
    if (level >= REFRESH_MODEL) {
        item.widget->SetFocusable(item.focusable);
        ApplyItemRecord(item);
    }
    if (level >= REFRESH_VALUE) ApplyItemValue(item);
    if (level >= REFRESH_STATE) ApplyItemState(item);
}

void Show(GUI_ITEM& item, REFRESH_LEVEL level) {
    item.Raise(level);
    RefreshTree(item);
}

}  // namespace

void CreateItemWidgets(GUI_ITEM& item) {
    if (!item.view) {
        CView* host = HostView(item);
        item.view = host ? CreateWidget(item.layoutType, host) : nullptr;
        if (!item.view) return;
        item.widget = CControl::Of(item.view);
        if (item.widget) BindItemController(item);
    }
    for (const auto& child : item.children) {
        if (!child->deferred) CreateItemWidgets(*child);
    }
}

void RefreshTree(GUI_ITEM& item) {
    if (!item.view) return;
    if (item.refresh == REFRESH_REBUILD) {
        DetachWidgets(item);
        CreateItemWidgets(item);
    }
    ApplyRefreshLevel(item);
    for (size_t i = 0; i < item.children.size(); ++i) {
        GUI_ITEM& child = *item.children[i];
        if (!child.view && !child.deferred) CreateItemWidgets(child);
        RefreshTree(child);
    }
}

void UpdateItemTexts(GUI_ITEM& item) {
    ForEachItem(item, [](GUI_ITEM& each) {
        if (each.control || each.valueType != VALUE_TYPE_NONE) each.Raise(REFRESH_MODEL);
    });
}

ValueBytes GetItemText(GUI_ITEM& item) {
    const OWN_ITEM_DATA& own = item.own;
    if (item.kind == ITEM_KIND_VALUE) return GetQuestionValue(*item.control);
    if (item.kind == ITEM_KIND_PROMPT && !own.text) return MakeTextValue(GetPromptText(*item.control));
    if (!own.bytes.empty()) return own.bytes;
    const bool isText = item.valueType == VALUE_TYPE_TEXT || item.valueType == VALUE_TYPE_PASSWORD;
    return isText ? MakeTextValue(OwnText(own)) : MakeValue(own.number);
}

void SetItemText(GUI_ITEM& item, std::u16string_view text) {
    item.own.text = std::u16string(text);
    Show(item, REFRESH_VALUE);
}

void SetItemString(GUI_ITEM& item, EFI_STRING_ID stringId) {
    item.own.text.reset();
    item.own.stringId = stringId;
    Show(item, REFRESH_VALUE);
}

void SetItemNumber(GUI_ITEM& item, int64_t number) {
    item.own.number = number;
    Show(item, REFRESH_VALUE);
}

void SetItemLines(GUI_ITEM& item, std::vector<std::u16string> lines, size_t chosen) {
    item.own.record.options = std::move(lines);
    item.own.number = static_cast<int64_t>(chosen);
    Show(item, REFRESH_MODEL);
}

void SetItemState(GUI_ITEM& item, CONTROL_STATE state) {
    item.state = state;
    Show(item, REFRESH_STATE);
}

void SetItemComputedText(GUI_ITEM& item, EFI_STRING_ID id, std::u16string_view text) {
    // Each string written makes the firmware rebuild a language's strings: a text that stands already stays.
    const bool isShown = item.own.stringId == id && !item.own.text;
    if (isShown) {
        // A text that no language has read yet is not fetched: that would store it.
        const std::u16string* owed = DeferredText(gSetupHiiHandle, id);
        if (owed ? *owed == text : !EFI_ERROR(FetchHiiString(gSetupHiiHandle, id, gStoredText)) && gStoredText == text)
            return;
    }
    if (EFI_ERROR(SetStringPrintf(gSetupHiiHandle, id, u"%s", text))) {
        item.own.text = std::u16string(text);
        return;
    }
    item.own.stringId = id;
    item.own.text.reset();
}

void ShowComputedText(GUI_ITEM& item, EFI_STRING_ID id, std::u16string_view text) {
    SetItemComputedText(item, id, text);
    Show(item, REFRESH_VALUE);
}

void SetItemProperties(GUI_ITEM& item, const Properties& properties) {
    for (const PROPERTY_NODE& node : properties.Scaled()) {
        std::erase_if(item.properties, [&node](const PROPERTY_NODE& old) { return old.id == node.id; });
        item.properties.push_back(node);
    }
    item.widget->SetProperties(item.properties);
    item.widget->Refresh();
}

std::u16string BreakSpelledLines(std::u16string_view text) {
    constexpr std::u16string_view kSpelled = u"\\r\\n";
    std::u16string broken;
    for (size_t at; (at = text.find(kSpelled)) != text.npos; text.remove_prefix(at + kSpelled.size())) {
        broken.append(text.substr(0, at)).push_back(u'\n');
    }
    return broken.append(text);
}
