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

// The keys of the two popups' tables.
enum : uint32_t {
    kOrderRoot = 0x32,
    kOrderBackground,
    kOrderClose,
    kOrderTitle,
    kOrderSide,
    kOrderSubject,
    kOrderList,
    kMenuRoot,
    kMenuBackground,
    kMenuClose,
    kMenuTitle,
    kMenuList,
};

// Where the popups' items stand on a screen of 1024 x 768.
constexpr PageBox kFrame{0, 0, 1024, 768};
constexpr PageBox kCloseBox{40, 80, 48, 48};
constexpr PageBox kTitleBox{100, 80, 600, 48};
constexpr int32_t kPopupTitleSize = 40;
constexpr uint32_t kBootTitleColor = 0xFFF08040;
constexpr PageBox kSideBox{0, 140, 320, 568};
constexpr PageBox kSubjectBox{40, 0, 280, 50};  // in line with the close label
constexpr PageBox kListBox{340, 130, 580, 568};
constexpr int32_t kRowWidth = 530, kRowHeight = 50, kRowSpacing = 6, kRowTextSize = 20;

constexpr char16_t kBootOrder[] = u"BootOrder";

GUI_PAGE gBootOrderPopup;
GUI_PAGE gBootMenuPopup;

void CloseBootOrderPopup() { OpenMessageBox(kSaveAndExitTexts, MESSAGE_ACTION_WRITE_BOOT_ORDER); }
void CloseBootMenuPopup() { OpenMessageBox(kSaveAndExitTexts, MESSAGE_ACTION_LEAVE_BOOT_MENU); }

Properties ClosePictures() {
    return {Box(kCloseBox.x, kCloseBox.y, kCloseBox.width, kCloseBox.height),
            {PROP_IMAGE_ID, PICTURE_CLOSE},
            {PROP_HOVER_IMAGE_ID, PICTURE_CLOSE_ACTIVE},
            {PROP_FOCUS_IMAGE_ID, PICTURE_CLOSE_ACTIVE},
            {PROP_FOCUS_HOVER_IMAGE_ID, PICTURE_CLOSE_ACTIVE}};
}

Properties TitleLook() { return {Place(kTitleBox), FontSize(kPopupTitleSize)}; }

void FillBootOrderList(GUI_ITEM& list) {
    const std::optional<std::vector<uint16_t>> order = ReadVariableAsArray<uint16_t>(kBootOrder, EFI_GLOBAL_VARIABLE);
    for (const uint16_t number : order.value_or(std::vector<uint16_t>())) {
        AppendBootRow(list, number, kRowWidth, kRowHeight, kRowTextSize);
    }
    FinishReorderPanel(list);
}

}  // namespace

GUI_PAGE& BuildBootOrderPopup() {
    gBootOrderPopup.Build({
        {kOrderRoot, kNoKey, Page().OnEscape(CloseBootOrderPopup), {PROP_NAV_MODE, NAV_MODE_WRAP}},
        {kOrderBackground, kOrderRoot, Picture(PICTURE_BACKGROUND), Place(kFrame)},
        {kOrderClose, kOrderRoot, Link(0, CloseBootOrderPopup), ClosePictures()},
        {kOrderTitle, kOrderRoot, Line(STR_BOOT_POPUP_TITLE), {TitleLook(), TextColor(kBootTitleColor)}},
        {kOrderSide, kOrderRoot, VerticalList(), Place(kSideBox)},
        {kOrderSubject,
         kOrderSide,
         Line(STR_BOOT_ORDER),
         {Place(kSubjectBox), FontSize(kRowTextSize), TextColor(kAccentColor)}},
        {kOrderList, kOrderRoot, ReorderPanel(), {Place(kListBox), {PROP_LIST_SPACING, kRowSpacing}}},
    });
    FillBootOrderList(gBootOrderPopup[kOrderList]);
    return gBootOrderPopup;
}

GUI_PAGE& BuildBootMenuPopup() {
    gBootMenuPopup.Build({
        {kMenuRoot, kNoKey, Page().OnEscape(CloseBootMenuPopup), {PROP_NAV_MODE, NAV_MODE_WRAP}},
        {kMenuBackground, kMenuRoot, Picture(PICTURE_BACKGROUND), Place(kFrame)},
        {kMenuClose, kMenuRoot, Link(0, CloseBootMenuPopup), ClosePictures()},
        {kMenuTitle, kMenuRoot, Line(STR_BBS_MENU), TitleLook()},
        {kMenuList, kMenuRoot, VerticalList(), {Place(kListBox), {PROP_LIST_SPACING, kRowSpacing}}},
    });
    const auto boot = [](GUI_ITEM& row) { BootEntryFromSetup(row.own.tag); };
    // In the boot order, as the boot order's popup shows it; each row boots its entry by the entry's own number.
    for (const size_t index : BootMenuEntriesInBootOrder()) {
        GUI_ITEM& row = AppendItem(gBootMenuPopup[kMenuList], Card(boot).Tag(index), Size(kRowWidth, kRowHeight));
        GUI_ITEM& name = AppendItem(row, Line(), {Box(18, 2, kRowWidth - 36, kRowHeight - 4), FontSize(kRowTextSize)});
        name.own.text = GetBootMenuEntryName(index, false);
    }
    return gBootMenuPopup;
}

void ShowBootOrderPopup() {
    // An order that is neither stored nor given up yet stays on the screen.
    if (!gBootOrderPopup.IsBuilt() || !HasChangedOrder(gBootOrderPopup[kOrderList])) BuildBootOrderPopup();
    ShowPage(gBootOrderPopup);
}

void ShowBootMenuPopup() {
    BuildBootMenuPopup();
    ShowPage(gBootMenuPopup);
}

EFI_STATUS WritePendingBootOrder() {
    const auto order = gBootOrderPopup.IsBuilt() ? TakeChangedOrder(gBootOrderPopup[kOrderList]) : std::nullopt;
    return order ? WriteVariable(kBootOrder, EFI_GLOBAL_VARIABLE, kVariableNvBsRt, BytesOfRange(*order)) : EFI_SUCCESS;
}
