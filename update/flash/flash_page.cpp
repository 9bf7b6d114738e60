#include "update/flash/flash_page.h"

#include "gui/setup/drives/browser_page.h"
#include "gui/setup/popups/message_box.h"
#include "gui/setup/popups/progress_box.h"
#include "gui/setup/theme.h"
#include "gui/setup/update_pages.h"
#include "gui/toolkit/event_manager.h"
#include "platform/runtime/hob.h"
#include "platform/runtime/print.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/board_item_control.h"
#include "platform/uefi/private/boot_flow.h"
#include "resources/string_ids.h"
#include "update/flash/flashing.h"
#include "update/flash/method_page.h"
#include "update/internet/connection.h"
#include "update/internet/internet_page.h"

namespace {

enum : uint32_t { kInternetStatus = kFirstFreeBrowserKey, kStatus, kBar };

constexpr int32_t kHeaderRowHeight = 36;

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

void LeaveFlashUtility() {
    if (MessageBoxIds(STR_FLASH_BOX_TITLE, STR_LEAVE_FLASH_UTILITY, MSGBOX_TYPE_YES_NO) != kFirstButton) return;
    SwitchToPage(*gReturnPage);
    if (GetBootMode() == BOOT_IN_RECOVERY_MODE) ColdReset();
    // Such a boot has no setup pages to return to.
    if (IsFlashBoot()) CEventManager::Instance().quit = true;
}

void OnDriveListEvent(GUI_ITEM& list) {
    gBrowser.Open(gBrowser.drives.fsNames[list.own.number]);
    ShowFolder(gFlashPage, gBrowser);
}

void OnFileListEvent(GUI_ITEM& list) {
    if (gBrowser.drives.handles.empty()) gBrowser.drives = ScanUsbDrives();
    // The line is taken from the folder as it is now, which the stick may have changed since it was listed.
    if (!gBrowser.ListAgain()) return ShowChosenFolder(gFlashPage, gBrowser, STR_FOLDER_NOT_OPENED);
    const FolderBrowser::Choice choice = gBrowser.Choose(list.own.number);
    if (choice.file) {
        UpdateFromFile(gBrowser.drives, *choice.file);
        ShowBrowserPath(gFlashPage, gBrowser.Path());
    } else {
        ShowChosenFolder(gFlashPage, gBrowser, choice.refusal);
    }
}

void AddDriveHeader(GUI_ITEM& header, bool offersInternet) {
    if (offersInternet) {
        const Item status = IconLink(PICTURE_INTERNET, STR_INTERNET_OFFLINE, StartInternetUpdate)
                                .With({{PROP_FOCUS_ICON_ID, PICTURE_INTERNET_ACTIVE},
                                       {PROP_HOVER_ICON_ID, PICTURE_INTERNET_ACTIVE},
                                       {PROP_FOCUS_HOVER_ICON_ID, PICTURE_INTERNET_ACTIVE}});
        AppendItem(header, status, At(14, 8)).key = kInternetStatus;
        AppendItem(header, Item(LAYOUT_IMAGE), {Box(16, kHeaderRowHeight, 240, 1), BackColor(kLineColor)});
    }
    const int32_t top = offersInternet ? kHeaderRowHeight : 0;
    AppendItem(header, Picture(PICTURE_STORAGE), Box(16, top + 11, 18, 18));
    AppendItem(header, Line(STR_STORAGE_DEVICES), {Box(37, top + 7, 224, 26), TextColor(kSoftTextColor)});
}

void BuildFlashPage(const BOARD_ITEM_CONTROL& board) {
    const bool hasDrives = !gBrowser.drives.handles.empty();
    BuildBrowserPage(gFlashPage, {
                                     .title = STR_FLASH_UTILITY_TITLE,
                                     .help = STR_FLASH_UTILITY_HELP,
                                     .model = RunningModel(),
                                     .onDriveChosen = OnDriveListEvent,
                                     .onEntryChosen = OnFileListEvent,
                                     .onLeave = LeaveFlashUtility,
                                     .driveHeaderHeight = (board.internetUpdate ? 2 : 1) * kHeaderRowHeight,
                                     .hasLists = hasDrives,
                                     .hasFilePanel = true,
                                     .hidesLogo = board.hideLogo != 0,
                                 });
    AddDriveHeader(gFlashPage[kBrowserDriveHeader], board.internetUpdate);
    AppendItem(gFlashPage.Root(), Line(STR_PROCESSING).Hidden(), {Box(68, 612, 888, 26), FontSize(16)}).key = kStatus;
    AppendItem(gFlashPage.Root(), Item(LAYOUT_PROGRESS_BAR, VALUE_TYPE_INT64).Hidden(), Box(68, 644, 888, 20)).key =
        kBar;
    if (hasDrives) SetItemLines(gFlashPage[kBrowserDriveList], gBrowser.drives.fsSizeNames);
    ShowFolder(gFlashPage, gBrowser);
    ShowInternetStatus(IsConnectedForUpdate());
}

void ShowFlashProgressBar(bool shown) {
    SetItemState(gFlashPage[kBrowserHelp], shown ? CONTROL_STATE_HIDDEN : CONTROL_STATE_NORMAL);
    for (const uint32_t key : {kStatus, kBar}) {
        SetItemState(gFlashPage[key], shown ? CONTROL_STATE_NORMAL : CONTROL_STATE_HIDDEN);
    }
}

}  // namespace

void EnterFlashUtility() {
    if (gCurrentPage == &gFlashPage) return;
    const auto board = ReadVariableAs<BOARD_ITEM_CONTROL>(BOARD_ITEM_CONTROL::kName, BOARD_ITEM_CONTROL::kGuid)
                           .value_or(BOARD_ITEM_CONTROL{});
    gBrowser.drives = ScanUsbDrives();
    gBrowser.Open(u"fs0:\\");
    BuildFlashPage(board);
    gReturnPage = gCurrentPage;
    SwitchToPage(gFlashPage);

    if (GetBootMode() == BOOT_ON_FLASH_UPDATE) FlashBootCapsule();
    if (board.internetUpdate && !IsFlashBoot()) ShowUpdateMethodPage();
    WriteVariableAs<uint8_t>(u"EnterYvUpdate", EnterYvUpdateGuid, kVariableNvBs, 0);
}

void FocusDriveList() { ShowPage(gFlashPage, FindItemByKey(gFlashPage.Root(), kBrowserDriveList)); }

void ShowInternetStatus(bool isOnline) {
    if (GUI_ITEM* status = FindItemByKey(gFlashPage.Root(), kInternetStatus)) {
        SetItemString(*status, isOnline ? STR_INTERNET_ONLINE : STR_INTERNET_OFFLINE);
    }
}

void ShowFlashImageInfo(const ImageIdentity& image) {
    ShowFirmwareInfo(gFlashPage[kBrowserFilePanel], image.model, image.version, image.date);
}

void ShowFlashImagePath(const ImageIdentity& image) {
    ShowBrowserPath(gFlashPage, Format(u"%s%a-QUOR-%a.CAP", gBrowser.Path(), image.model, image.version));
}

void EnterFlashingState() {
    ShowFlashProgressBar(true);
    ShowFlashProgress(0, 1);
}

void ShowFlashProgress(uint32_t done, uint32_t total) {
    gFlashPage[kBar].widget->BindValue(MakeValue(int64_t{done}), total);
    RunSinglePass();
}

void LeaveFlashingState() { ShowFlashProgressBar(false); }
