#include "gui/setup/popups/popup_list.h"

#include <algorithm>
#include <span>

#include "engine/core/hii_strings.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/popups/message_box.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/controls/list_box.h"
#include "platform/runtime/fallible.h"
#include "resources/string_ids.h"

namespace {

// The keys of the page's table, and one after them for the column that holds the texts and the list.
enum : uint32_t {
    kRoot = 17,
    kDimmer = 18,
    kTitle = 20,
    kList = 21,
    kOk = 22,
    kCancel = 23,
    kBand = 24,
    kSeparator = 26,
    kLegend = 27,
    kColumn = 29,
};

GUI_PAGE gPopupList;

void PopupListOk() { gPopupList[kList].view->OnKey(KEY_ACTION_ENTER); }

}  // namespace

GUI_PAGE& BuildPopupListPage() {
    gPopupList.hidesHostedWindow = true;
    gPopupList.Build({
        {kRoot, kNoKey, Popup(), Size(1024, 786)},
        {kDimmer, kRoot, Dimmer()},
        {kBand, kRoot, Band(229, 410)},
        {kColumn, kRoot, Flow(), Box(256, 239, 512, 345)},
        {kTitle, kColumn, Title(), Width(512)},
        {kLegend, kColumn, Text(), {Width(512), TextColor(kSoftTextColor)}},
        {kSeparator, kColumn, Separator(), Size(512, 10)},
        {kList, kColumn, ListBox(), {Size(512, 300), {PROP_ONE_LINE_ROWS, true}}},
        {kOk, kRoot, Button(STR_OK, PopupListOk), At(496, 594)},
        {kCancel, kRoot, Button(STR_CANCEL, EndModalPopup), At(636, 594)},
    });
    return gPopupList;
}

namespace {

bool IsOffered(const POPUP_MENU_ITEM& item) {
    return item.text != POPUP_ITEM_ID_HIDDEN && item.state != POPUP_ITEM_HIDDEN && item.state != POPUP_ITEM_EXIT_KEY;
}

}  // namespace

std::optional<size_t> RunPopupList(std::u16string_view title, std::u16string_view legend,
                                   std::vector<std::u16string> lines, size_t offered) {
    offered = std::min(offered, lines.size());
    if (offered == 0) {
        OpenMessageBox(STR_ERROR, STR_NO_VALID_FILE, MESSAGE_ACTION_NONE);
        return std::nullopt;
    }
    BuildPopupListPage();
    SetItemText(gPopupList[kTitle], title);
    SetItemText(gPopupList[kLegend], BreakSpelledLines(legend));
    if (offered < lines.size()) gPopupList[kList].own.record.firstUnoffered = offered;
    SetItemLines(gPopupList[kList], std::move(lines));
    ShowPage(gPopupList);
    POPUP_CHOICE_MADE = false;
    RunModalPopup();
    ReturnToCurrentPage();
    // The list skips the rows that are not offered; a choice among them is still never taken.
    if (!POPUP_CHOICE_MADE || POPUP_CHOICE_INDEX >= offered) return std::nullopt;
    return POPUP_CHOICE_INDEX;
}

bool IsPopupListShown() { return gPopupList.IsBuilt() && gShownPage == &gPopupList; }

EFI_STATUS GuiShowPopupMenu(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID legend, POPUP_MENU_ITEM* items,
                            uint16_t itemCount, uint16_t* selection) {
    if (!items || !selection) return EFI_INVALID_PARAMETER;
    const EFI_HII_HANDLE package = strings ? strings : gSetupHiiHandle;
    // The entries that cannot be chosen are listed after those that can.
    std::vector<std::u16string> lines;
    std::vector<uint16_t> positions;
    for (const bool offered : {true, false}) {
        for (uint16_t i = 0; i < itemCount; ++i) {
            if (IsOffered(items[i]) != offered) continue;
            if (!TryAppend(lines, HiiText(package, items[i].text)) || !TryAppend(positions, i)) {
                return EFI_OUT_OF_RESOURCES;
            }
        }
    }
    const auto offeredCount = static_cast<size_t>(std::ranges::count_if(std::span(items, itemCount), IsOffered));
    const std::optional<size_t> chosen =
        RunPopupList(title == kNoString ? SetupText(STR_SELECT_FILE_SYSTEM) : HiiText(package, title),
                     legend == kNoString ? u"" : HiiText(package, legend), std::move(lines), offeredCount);
    if (!chosen || *chosen >= offeredCount) return EFI_UNSUPPORTED;
    *selection = positions[*chosen];
    return EFI_SUCCESS;
}
