#include "gui/setup/easy/front_popups.h"

#include "engine/boot/options/boot_menu.h"
#include "engine/core/save.h"
#include "gui/setup/easy/boot_rows.h"
#include "gui/setup/easy/reorder_panel.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/popups/boot_menu_popup.h"
#include "gui/setup/popups/message_box.h"
#include "gui/setup/theme.h"
#include "platform/runtime/variables.h"
#include "resources/string_ids.h"

namespace {

enum : uint32_t { kRoot = 1, kList };

constexpr char16_t kBootOrder[] = u"BootOrder";
constexpr int32_t kRowWidth = 570, kRowHeight = 50, kRowSpacing = 6, kRowTextSize = 18;

GUI_PAGE gBootOrderPopup;
GUI_PAGE gBootMenuPopup;

void CloseBootOrderPopup() { OpenMessageBox(kSaveAndExitTexts, MESSAGE_ACTION_WRITE_BOOT_ORDER); }
void CloseBootMenuPopup() { OpenMessageBox(kSaveAndExitTexts, MESSAGE_ACTION_LEAVE_BOOT_MENU); }

void BuildPopup(GUI_PAGE& page, EFI_STRING_ID title, EFI_STRING_ID subject, EFI_STRING_ID hint, Item list,
                void (*close)()) {
    const Properties closePictures = {{PROP_IMAGE_ID, PICTURE_CLOSE},
                                      {PROP_HOVER_IMAGE_ID, PICTURE_CLOSE_ACTIVE},
                                      {PROP_FOCUS_IMAGE_ID, PICTURE_CLOSE_ACTIVE},
                                      {PROP_FOCUS_HOVER_IMAGE_ID, PICTURE_CLOSE_ACTIVE}};
    page.Build({
        {kRoot, kNoKey, Page().OnEscape(close), {PROP_NAV_MODE, NAV_MODE_WRAP}},
        {kNoKey, kRoot, Picture(PICTURE_BACKGROUND), Box(0, 0, 1024, 768)},
        {kNoKey, kRoot, Line(title), {Box(100, 8, 820, 62), FontSize(36)}},
        {kNoKey, kRoot, Line(subject), {Box(40, 120, 280, kRowHeight), FontSize(20), TextColor(kAccentColor)}},
        {kNoKey, kRoot, Text(hint), {At(40, 172), Width(270), TextColor(kSoftTextColor)}},
        {kList, kRoot, list, {Box(340, 120, 590, 560), {PROP_LIST_SPACING, kRowSpacing}}},
        {kNoKey, kRoot, Link(0, close), {IconBox(40, 17, 44, 44), closePictures}},
    });
}

void FillBootOrderList(GUI_ITEM& list) {
    for (const uint16_t number : ReadVariableAsArray<uint16_t>(kBootOrder, EFI_GLOBAL_VARIABLE)) {
        AppendBootRow(list, number, kRowWidth, kRowHeight, kRowTextSize);
    }
    FinishReorderPanel(list);
}

void BuildBootOrderPopup() {
    BuildPopup(gBootOrderPopup, STR_BOOT_POPUP_TITLE, STR_BOOT_ORDER, STR_BOOT_PRIORITY_HINT, ReorderPanel(),
               CloseBootOrderPopup);
    FillBootOrderList(gBootOrderPopup[kList]);
}

void BuildBootMenuPopup() {
    BuildPopup(gBootMenuPopup, STR_BBS_MENU, STR_BOOT_MENU_TITLE, STR_BBS_MENU_HINT, VerticalList(),
               CloseBootMenuPopup);
    const auto boot = [](GUI_ITEM& row) { BootEntryFromSetup(row.own.tag); };
    for (size_t index = 0, count = CountBootMenuEntries(); index < count; ++index) {
        GUI_ITEM& row = AppendItem(gBootMenuPopup[kList], Card(boot).Tag(index), Size(kRowWidth, kRowHeight));
        GUI_ITEM& name = AppendItem(row, Line(), {Box(18, 2, kRowWidth - 36, kRowHeight - 4), FontSize(kRowTextSize)});
        name.own.text = GetBootMenuEntryName(index, false);
    }
}

}  // namespace

void ShowBootOrderPopup() {
    // An order that is neither stored nor given up yet stays on the screen.
    if (!gBootOrderPopup.IsBuilt() || !HasChangedOrder(gBootOrderPopup[kList])) BuildBootOrderPopup();
    ShowPage(gBootOrderPopup);
}

void ShowBootMenuPopup() {
    BuildBootMenuPopup();
    ShowPage(gBootMenuPopup);
}

EFI_STATUS WritePendingBootOrder() {
    const auto order = gBootOrderPopup.IsBuilt() ? TakeChangedOrder(gBootOrderPopup[kList]) : std::nullopt;
    return order ? WriteVariable(kBootOrder, EFI_GLOBAL_VARIABLE, kVariableNvBsRt, BytesOfRange(*order)) : EFI_SUCCESS;
}
