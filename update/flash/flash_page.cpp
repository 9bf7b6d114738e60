#include "update/flash/flash_page.h"

#include "engine/core/hii_strings.h"
#include "gui/setup/drives/folder_browser.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/popups/message_box.h"
#include "gui/setup/popups/progress_box.h"
#include "gui/setup/theme.h"
#include "gui/setup/update_pages.h"
#include "gui/toolkit/event_manager.h"
#include "gui/toolkit/text_layout.h"
#include "platform/build_settings.h"
#include "platform/runtime/hob.h"
#include "platform/runtime/print.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/board_item_control.h"
#include "platform/uefi/private/boot_flow.h"
#include "platform/uefi/private/font_files.h"
#include "resources/string_ids.h"
#include "update/flash/flash_page_keys.h"
#include "update/flash/flashing.h"
#include "update/flash/method_page.h"
#include "update/internet/connection.h"
#include "update/internet/internet_page.h"
#include "update/update_look.h"

namespace {

constexpr int32_t kUpdateTextSize = 14;
constexpr int32_t kHelpHeadingSize = 15;
constexpr int32_t kExitSize = 16;
constexpr int32_t kTextWidth = 1024;           // Text items take the height of their text, and end where it ends.
constexpr int32_t kInternetStatusWidth = 150;  // The room for its text; the label is as wide as its icon and text.

GUI_PAGE gFlashPage;
GUI_PAGE* gReturnPage;
FolderBrowser gBrowser({u".cap", u".CAP"});

bool IsFlashBoot() { return GetBootMode() == BOOT_ON_FLASH_UPDATE || GetBootMode() == BOOT_IN_RECOVERY_MODE; }

// Read once: the driver of a refused image stays installed, and would give that image's model.
const std::string& RunningModel() {
    static const std::string model = [] {
        const auto* flash = LocateProtocol<FlashProtocol>();
        return flash ? IdentityOf(*flash->info).model : "";
    }();
    return model;
}

Item UpdateText(EFI_STRING_ID text = 0) { return Text(text).With(UpdateFont(kUpdateTextSize)); }

Properties TextAt(int32_t x, int32_t y) { return {At(x, y), Width(kTextWidth)}; }

Properties HeadingFont() { return {{PROP_FONT, HeadingFontFileGuid}, FontSize(kUpdateTextSize)}; }

Properties FocusedTextColors() {
    return {TextColor(kTextColor),
            {PROP_TEXT_COLOR_FOCUSED, kFocusColor},
            {PROP_TEXT_COLOR_HOVER, kFocusColor},
            {PROP_TEXT_COLOR_FOCUS_HOVER, kFocusColor}};
}

Item InternetStatus() {
    return IconLink(PICTURE_INTERNET, STR_INTERNET_OFFLINE, StartInternetUpdate)
        .With({HeadingFont(),
               FocusedTextColors(),
               {PROP_TEXT_WIDTH, kInternetStatusWidth},
               {PROP_TEXT_ALIGN, TEXT_ALIGN_LEFT},
               {PROP_TEXT_X, 0},
               {PROP_FOCUS_ICON_ID, PICTURE_INTERNET_ACTIVE},
               {PROP_HOVER_ICON_ID, PICTURE_INTERNET_ACTIVE},
               {PROP_FOCUS_HOVER_ICON_ID, PICTURE_INTERNET_ACTIVE}});
}

// The focused line is told by its colour alone. A line too long for the list is cut, so that rows are made only for
// the lines in view of a folder of thousands of files.
Item UpdateList(ItemHandler onChosen, bool hasDrives) {
    return ListBox()
        .OnEvent(FocusWhenChosen)
        .OnActivate(onChosen)
        .Unless(!hasDrives)
        .With({HeadingFont(),
               {PROP_ONE_LINE_ROWS, true},
               {PROP_CONTENT_X, 0},
               {PROP_TEXT_X, 0},
               {PROP_TEXT_ALIGN, TEXT_ALIGN_LEFT},
               {PROP_ROW_TEXT_COLOR, kTextColor},
               {PROP_ROW_TEXT_COLOR_FOCUSED, kFocusColor},
               {PROP_ROW_TEXT_COLOR_HOVER, kFocusColor},
               {PROP_ROW_TEXT_COLOR_FOCUS_HOVER, kFocusColor},
               {PROP_ROW_BACK_COLOR_FOCUSED, kTransparent},
               {PROP_ROW_BACK_COLOR_HOVER, kTransparent},
               {PROP_ROW_BACK_COLOR_FOCUS_HOVER, kTransparent}});
}

void ShowPath(std::u16string_view path) { SetItemText(gFlashPage[kFlashPath], ShownPathText(path)); }

// On the page that is on the screen the entries also get the focus. A folder whose lines memory cannot hold shows as
// empty, and the result is false.
bool ShowFolder() {
    ShowPath(gBrowser.Path());
    GUI_ITEM* list = FindItemByKey(gFlashPage.Root(), kFlashFileList);
    if (!list) return true;
    std::optional<std::vector<std::u16string>> lines = gBrowser.Lines();
    SetItemLines(*list, lines ? std::move(*lines) : std::vector<std::u16string>{});
    // An empty list could not show that it has the focus.
    if (!list->own.record.options.empty()) FocusItem(*list);
    return lines.has_value();
}

// A folder that memory could not list is told of, so that it is not taken for an empty one.
void TellIfCut(bool isWhole) {
    if (!isWhole) MessageBoxIds(STR_EMPTY, STR_FOLDER_NOT_OPENED, MSGBOX_TYPE_OK);
}

void OpenFolder(std::u16string path) {
    const bool listed = !EFI_ERROR(gBrowser.Open(std::move(path)));
    TellIfCut(ShowFolder() && listed);
}

void LeaveFlashUtility() {
    if (MessageBoxIds(STR_FLASH_BOX_TITLE, STR_LEAVE_FLASH_UTILITY, MSGBOX_TYPE_YES_NO) != kFirstButton) return;
    SwitchToPage(*gReturnPage);
    if (GetBootMode() == BOOT_IN_RECOVERY_MODE) ColdReset();
    // Such a boot has no setup pages to return to.
    if (IsFlashBoot()) CEventManager::Instance().quit = true;
}

void OnDriveListEvent(GUI_ITEM& list) { OpenFolder(gBrowser.drives.fsNames[list.own.number]); }

void OnFileListEvent(GUI_ITEM& list) {
    if (gBrowser.drives.handles.empty()) gBrowser.drives = ScanUsbDrives();
    // The line is taken from the folder as it is now, which the stick may have changed since it was listed. The way
    // up leads to the same place in any case, and listing a large folder again would keep the user waiting.
    const size_t line = static_cast<size_t>(list.own.number);
    FolderBrowser::Choice choice{.refusal = STR_FOLDER_NOT_OPENED};
    if (gBrowser.IsParentLine(line) || gBrowser.ListAgain()) choice = gBrowser.Choose(line);
    if (choice.file) {
        UpdateFromFile(gBrowser.drives, *choice.file);
        return ShowPath(gBrowser.Path());
    }
    if (choice.refusal) MessageBoxIds(STR_EMPTY, choice.refusal, MSGBOX_TYPE_OK);
    TellIfCut(ShowFolder());
}

void ShowFirmwareLines(std::initializer_list<std::pair<uint32_t, std::u16string>> lines) {
    for (const auto& [key, text] : lines) SetItemText(gFlashPage[key], text);
}

// False when the folder's lines did not fit in memory.
bool BuildFlashPage(const BOARD_ITEM_CONTROL& board) {
    const bool hasDrives = !gBrowser.drives.handles.empty();
    const bool offersInternet = board.internetUpdate != 0;
    gFlashPage.Build({
        {kFlashRoot, kNoKey, Page().OnEscape(LeaveFlashUtility)},
        {kFlashBackground, kFlashRoot, Picture(PICTURE_TOOL_BACKGROUND), Box(0, 0, 1024, 768)},
        {kFlashLogo, kFlashRoot, Picture(PICTURE_LOGO).Unless(board.hideLogo != 0), LogoBox()},
        {kFlashTitleStrip, kFlashRoot, Picture(PICTURE_TITLE_STRIP), Box(105, 14, 360, 19)},
        {kFlashTitle, kFlashRoot, UpdateText(STR_FLASH_UTILITY_TITLE), TextAt(47, 70)},
        {kFlashIcon, kFlashRoot, Picture(PICTURE_CHIP), Box(47, 108, 17, 17)},
        {kFlashHeading, kFlashRoot, UpdateText(STR_FLASH_HEADING), TextAt(69, 110)},
        {kFlashRunningModel, kFlashRoot, UpdateText(), TextAt(105, 135)},
        {kFlashRunningVersion, kFlashRoot, UpdateText(), TextAt(400, 135)},
        {kFlashRunningDate, kFlashRoot, UpdateText(), TextAt(818, 135)},
        {kFlashPath, kFlashRoot, UpdateText(), TextAt(47, 175)},
        {kFlashDriveHeading, kFlashRoot, UpdateText(STR_DRIVE), TextAt(80, 206)},
        {kFlashFolderHeading, kFlashRoot, UpdateText(STR_FOLDER), TextAt(315, 206)},

        {kFlashInternetBox, kFlashRoot, Group(NAV_MODE_ROW_EXIT_DOWN).Unless(!offersInternet), Box(90, 230, 230, 20)},
        {kFlashInternetStatus, kFlashInternetBox, InternetStatus(), Box(0, 0, 150, 20)},
        // Lifted out of the row below it, through which a rule in the middle of 260 to 290 would be drawn.
        {kFlashInternetRule, kFlashRoot, Separator(kUpdateRuleColor).Unless(!offersInternet), Box(90, 250, 180, 10)},
        {kFlashStorageBox, kFlashRoot, Group(), Box(90, 265, 230, 20)},
        {kFlashStorageIcon, kFlashStorageBox, Picture(PICTURE_STORAGE), Box(0, 5, 18, 18)},
        {kFlashStorageHeading,
         kFlashStorageBox,
         UpdateText(STR_STORAGE_DEVICES).With(HeadingFont()),
         {At(23, 5), Width(210)}},

        // The lists are as high as their lines, of which they show ten at most.
        {kFlashDriveBox, kFlashRoot, Group(NAV_MODE_ROW_EXIT_UP_DOWN), Box(90, 290, 230, 180)},
        {kFlashFolderBox, kFlashRoot, Group(NAV_MODE_ROW_EXIT_DOWN), Box(320, 230, 230, 660)},
        {kFlashDriveList, kFlashDriveBox, UpdateList(OnDriveListEvent, hasDrives), Box(10, 0, 180, 300)},
        {kFlashFileList, kFlashFolderBox, UpdateList(OnFileListEvent, hasDrives), Box(0, 0, 660, 300)},

        {kFlashFileBox, kFlashRoot, Group(), Box(42, 487, 940, 83)},
        {kFlashFileIcon, kFlashFileBox, Picture(PICTURE_CHIP), Box(20, 11, 17, 17)},
        {kFlashFileHeading, kFlashFileBox, UpdateText(STR_FILE_HEADING), TextAt(43, 13)},
        {kFlashFileModel, kFlashFileBox, UpdateText(STR_MODEL_PREFIX), TextAt(63, 38)},
        {kFlashFileVersion, kFlashFileBox, UpdateText(STR_VERSION_PREFIX), TextAt(358, 38)},
        {kFlashFileDate, kFlashFileBox, UpdateText(STR_DATE_PREFIX), TextAt(728, 38)},

        {kFlashHelpBox, kFlashRoot, Group(), Box(40, 585, 940, 105)},
        {kFlashHelpIcon, kFlashHelpBox, Picture(PICTURE_HELP), Box(4, 5, 26, 26)},
        {kFlashHelpHeading, kFlashHelpBox, UpdateText(STR_HELP_HEADING).With(FontSize(kHelpHeadingSize)),
         TextAt(35, 9)},
        {kFlashHelpText, kFlashHelpBox, UpdateText(STR_FLASH_UTILITY_HELP), TextAt(35, 34)},

        {kFlashStatus, kFlashRoot, UpdateText(STR_PROCESSING).Hidden(), TextAt(100, 620)},
        {kFlashBar, kFlashRoot, Item(LAYOUT_PROGRESS_BAR, VALUE_TYPE_INT64).Hidden(), Box(100, 640, 770, 20)},
        {kFlashExitBox, kFlashRoot, Group(NAV_MODE_ROW_EXIT_UP), Box(885, 714, 120, 35)},
        {kFlashExitButton, kFlashExitBox, Button(STR_EXIT_BUTTON, LeaveFlashUtility).With(UpdateButtonLook(kExitSize)),
         Box(0, 0, 120, 35)},
    });
    ShowFirmwareLines(
        {{kFlashRunningModel, Format(u"%s %a", SetupText(STR_MODEL_PREFIX), RunningModel())},
         {kFlashRunningVersion, Format(u"%s %a%a", SetupText(STR_VERSION_PREFIX), kVersionMajor, kVersionMinor)},
         {kFlashRunningDate, Format(u"%s%a", SetupText(STR_DATE_PREFIX), kBuildDate)}});
    if (hasDrives) SetItemLines(gFlashPage[kFlashDriveList], gBrowser.drives.fsSizeNames);
    const bool isWhole = ShowFolder();
    ShowInternetStatus(IsConnectedForUpdate());
    return isWhole;
}

void ShowFlashProgressBar(bool shown) {
    SetItemState(gFlashPage[kFlashHelpBox], shown ? CONTROL_STATE_HIDDEN : CONTROL_STATE_NORMAL);
    for (const uint32_t key : {kFlashStatus, kFlashBar}) {
        SetItemState(gFlashPage[key], shown ? CONTROL_STATE_NORMAL : CONTROL_STATE_HIDDEN);
    }
}

}  // namespace

void EnterFlashUtility() {
    if (gCurrentPage == &gFlashPage) return;
    const auto board = ReadVariableAs<BOARD_ITEM_CONTROL>(BOARD_ITEM_CONTROL::kName, BOARD_ITEM_CONTROL::kGuid)
                           .value_or(BOARD_ITEM_CONTROL{});
    gBrowser.drives = ScanUsbDrives();
    const bool listed = !EFI_ERROR(gBrowser.Open(u"fs0:\\"));
    const bool isWhole = BuildFlashPage(board) && listed;
    gReturnPage = gCurrentPage;
    SwitchToPage(gFlashPage);
    TellIfCut(isWhole);

    if (GetBootMode() == BOOT_ON_FLASH_UPDATE) FlashBootCapsule();
    if (board.internetUpdate && !IsFlashBoot()) ShowUpdateMethodPage();
    WriteVariableAs<uint8_t>(u"EnterYvUpdate", EnterYvUpdateGuid, kVariableNvBs, 0);
}

void FocusDriveList() { ShowPage(gFlashPage, FindItemByKey(gFlashPage.Root(), kFlashDriveList)); }

void ShowInternetStatus(bool isOnline) {
    if (GUI_ITEM* status = FindItemByKey(gFlashPage.Root(), kFlashInternetStatus)) {
        SetItemString(*status, isOnline ? STR_INTERNET_ONLINE : STR_INTERNET_OFFLINE);
    }
}

void ShowFlashImageInfo(const ImageIdentity& image) {
    ShowFirmwareLines({{kFlashFileModel, Format(u"%s%a", SetupText(STR_MODEL_PREFIX), image.model)},
                       {kFlashFileVersion, Format(u"%s%a", SetupText(STR_VERSION_PREFIX), image.version)},
                       {kFlashFileDate, Format(u"%s%a", SetupText(STR_DATE_PREFIX), image.date)}});
}

void ShowFlashImagePath(const ImageIdentity& image) {
    ShowPath(Format(u"%s%a-%a-%a.CAP", gBrowser.Path(), image.model, kUpdateFileTag, image.version));
}

void EnterFlashingState() {
    ShowFlashProgressBar(true);
    ShowFlashProgress(0, 1);
}

void ShowFlashProgress(uint32_t done, uint32_t total) {
    gFlashPage[kFlashBar].widget->BindValue(MakeValue(int64_t{done}), total);
    RunSinglePass();
}

void LeaveFlashingState() { ShowFlashProgressBar(false); }
