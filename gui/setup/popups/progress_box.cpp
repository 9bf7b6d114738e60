#include "gui/setup/popups/progress_box.h"

#include <algorithm>

#include "engine/core/hii_strings.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/session/pointer_device.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/controls/list_box.h"
#include "gui/toolkit/event_manager.h"
#include "gui/toolkit/update_queue.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "resources/string_ids.h"

namespace {

// The keys of the page's table.
enum : uint32_t { kRoot = 69, kDimmer, kBand, kTitle, kMessage, kPercent, kBar };

constexpr size_t kComplete = 100;
constexpr size_t kDotCycle = 4;

GUI_PAGE gProgressBox;
size_t gDotCount;

}  // namespace

GUI_PAGE& BuildProgressPage() {
    gDotCount = 0;
    gProgressBox.Build({
        {kRoot, kNoKey, Popup().OnEscape([] {})},
        {kDimmer, kRoot, Dimmer()},
        {kBand, kRoot, Band(229, 350)},
        {kTitle, kRoot, Title(), {At(225, 254), Width(600)}},
        {kMessage, kRoot, Text(), {At(225, 304), Width(600)}},
        {kPercent, kRoot, Text(), {At(300, 404), Width(400)}},
        {kBar, kRoot, Item(LAYOUT_PROGRESS_BAR, VALUE_TYPE_INT64), Box(300, 430, 424, 14)},
    });
    return gProgressBox;
}

namespace {

// The work is not over until the box is closed, so the figure stops short of 100 and dots show that it goes on.
std::u16string PercentText(size_t percent) {
    std::u16string text = Format(u"%s%d%%", SetupText(STR_PROGRESS_PREFIX), std::min(percent, kComplete - 1));
    if (percent >= kComplete) text.append(gDotCount++ % kDotCycle, u'.');
    return text;
}

void StoreTexts(const char16_t* title, const char16_t* text) {
    if (title) SetItemText(gProgressBox[kTitle], title);
    if (text) SetItemText(gProgressBox[kMessage], text);
}

void ShowProgress(const char16_t* title, const char16_t* text, size_t percent, std::u16string_view percentText) {
    StoreTexts(title, text);
    SetItemText(gProgressBox[kPercent], percentText);
    SetItemNumber(gProgressBox[kBar], static_cast<int64_t>(std::min(percent, kComplete)));
    ShowPage(gProgressBox);
    RunSinglePass();
}

}  // namespace

EFI_STATUS GuiShowProgressBox(uint8_t action, const char16_t* title, const char16_t* text, const char16_t*,
                              size_t percent, void**, POPUP_HOT_KEY* key) {
    if (!gST->ConOut) return EFI_NOT_READY;
    switch (action) {
    case PROGRESS_BOX_OPEN:
        BuildProgressPage();
        SetPointerShown(false);
        ShowProgress(title, text, percent, {});
        break;
    case PROGRESS_BOX_UPDATE:
        if (!gProgressBox.IsBuilt()) BuildProgressPage();
        // The texts are kept for the next update even when this one is refused.
        if (!key) return StoreTexts(title, text), EFI_UNSUPPORTED;
        ShowProgress(title, text, percent, PercentText(percent));
        break;
    case PROGRESS_BOX_CLOSE:
        SetPointerShown(true);
        ReturnToCurrentPage();
        break;
    default: break;
    }
    return EFI_SUCCESS;
}

void RunSinglePass() {
    CEventManager& events = CEventManager::Instance();
    // A pass ends by asking its loop to end; that must not end a popup whose handler is doing the work.
    const bool outerActive = MODAL_POPUP_ACTIVE;
    const bool outerExit = events.modalExit;
    CUpdateQueue::Instance().Process();
    events.onePass = events.ignoreInput = true;
    RunModalPopup();
    events.onePass = events.ignoreInput = false;
    events.modalExit = outerExit;
    MODAL_POPUP_ACTIVE = outerActive;
}
