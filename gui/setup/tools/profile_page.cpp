// The page that moves settings profiles between a USB drive and the driver that owns their format.
#include "engine/core/graphical_setup.h"
#include "engine/core/hii_strings.h"
#include "gui/setup/drives/folder_browser.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/popups/edit_box_popup.h"
#include "gui/setup/popups/message_box.h"
#include "gui/setup/session/setup_pages.h"
#include "gui/setup/theme.h"
#include "gui/setup/tools/settings_text.h"
#include "gui/toolkit/event_manager.h"
#include "platform/build_settings.h"
#include "platform/runtime/byte_reader.h"
#include "platform/runtime/print.h"
#include "resources/string_ids.h"

namespace {

constexpr size_t kNameBufferLength = 20;

// The page's keys.
enum : uint32_t {
    kRoot = 0xAB000,
    kBackground = 0xAB001,
    kTitle = 0xAB002,
    kLogo = 0xAB003,
    kTitleStrip = 0xAB004,
    kChipIcon = 0xAB005,
    kFlashHeading = 0xAB006,
    kModel = 0xAB007,
    kVersion = 0xAB008,
    kDate = 0xAB009,
    kPath = 0xAB00A,
    kDriveHeading = 0xAB00B,
    kFolderHeading = 0xAB00C,
    kDrivePanel = 0xAB00D,
    kFilePanel = 0xAB00E,
    kDriveList = 0xAB00F,
    kFileList = 0xAB010,
    kHelpBox = 0xAB011,
    kHelpIcon = 0xAB012,
    kHelpHeading = 0xAB013,
    kHelpText = 0xAB014,
    kExitBox = 0xAB015,
    kExitButton = 0xAB016,
};

// A text runs at most to the screen's right edge.
Properties TextAt(int32_t x, int32_t y, int32_t rightEdge = 1024) { return {At(x, y), Width(rightEdge - x)}; }

GUI_PAGE gProfilePage;
FolderBrowser gBrowser({u".cmo", u".CMO"});
OC_PROFILE_CALLBACK gProfileCallback;  // null once the user has chosen to leave

void Tell(EFI_STRING_ID message) { MessageBoxIds(STR_PROFILE_BOX_TITLE, message, MSGBOX_TYPE_OK); }

void TellLoadResult(int64_t result) {
    const auto tellWhy = [](EFI_STRING_ID reason) {
        MessageBoxText(STR_PROFILE_BOX_TITLE, Format(u"%s \n%s", SetupText(STR_PROFILE_NOT_LOADED), SetupText(reason)),
                       MSGBOX_TYPE_OK);
    };
    switch (result) {
    case OC_PROFILE_OK: return Tell(STR_PROFILE_LOADED);
    case OC_PROFILE_DAMAGED: return tellWhy(STR_PROFILE_DAMAGED);
    case OC_PROFILE_WRONG_PLATFORM: return tellWhy(STR_PROFILE_WRONG_PLATFORM);
    case OC_PROFILE_WRONG_CPU_FAMILY: return tellWhy(STR_PROFILE_WRONG_CPU_FAMILY);
    default: return Tell(STR_PROFILE_NOT_LOADED);
    }
}

void LoadProfile(const std::u16string& path) {
    if (MessageBoxIds(STR_PROFILE_BOX_TITLE, STR_LOAD_PROFILE, MSGBOX_TYPE_YES_NO) != kFirstButton) return;
    if (path.size() > FolderBrowser::kLongestPath) return Tell(STR_PROFILE_NOT_READ);
    PoolBuffer profile = ReadWholeFile(OpenDriveFile(gBrowser.drives, path));
    if (!profile) return Tell(STR_PROFILE_NOT_READ);
    size_t size = profile.size();
    void* data = profile.data();
    TellLoadResult(gProfileCallback(OC_PROFILE_LOAD, &size, &data));
}

// A file in the open folder. Nothing when no name was given, or one that cannot be used.
std::optional<std::u16string> AskForPath(EFI_STRING_ID prompt, std::u16string_view ending) {
    char16_t buffer[kNameBufferLength] = {};
    RunEditBoxPopup(gSetupHiiHandle, STR_PROFILE_BOX_TITLE, prompt, buffer, kNameBufferLength);
    const std::u16string_view name = buffer;
    if (name.empty()) return std::nullopt;
    std::u16string path = Format(u"%s%s%s", gBrowser.Path(), name, ending);
    if (name.find_first_of(u"\\/") == name.npos && path.size() <= FolderBrowser::kLongestPath) return path;
    Tell(STR_PROFILE_NOT_SAVED);
    return std::nullopt;
}

void SaveFile(const std::u16string& path, std::span<const uint8_t> bytes) {
    switch (ReplaceFile(gBrowser.drives, path, bytes)) {
    case WriteResult::kNotCreated:
        MessageBoxIds(STR_PROFILE_SHORT_TITLE, STR_NTFS_NOT_SUPPORTED, MSGBOX_TYPE_OK);
        break;
    case WriteResult::kNotWritten: Tell(STR_PROFILE_NOT_SAVED); break;
    case WriteResult::kWritten:
        MessageBoxText(STR_PROFILE_SAVED, Format(u"%s %s", SetupText(STR_PROFILE_SAVED_AS), path), MSGBOX_TYPE_OK);
        break;
    }
}

void SaveProfile() {
    const std::optional<std::u16string> path = AskForPath(STR_SAVE_PROFILE, u".CMO");
    if (!path) return;
    size_t size = 0;
    void* data = nullptr;
    if (gProfileCallback(OC_PROFILE_SAVE, &size, &data) != OC_PROFILE_OK || !data || size == 0) {
        return Tell(STR_PROFILE_NOT_SAVED);
    }
    SaveFile(*path, {static_cast<const uint8_t*>(data), size});
}

void SaveSettingsText() {
    const std::optional<std::u16string> path = AskForPath(STR_SAVE_SETTINGS_TEXT, u"_setting.txt");
    if (!path) return;
    if (const std::u16string text = BuildSettingsText(); !text.empty()) SaveFile(*path, BytesOfRange(text));
}

void ShowPath(std::u16string_view path) { SetItemText(gProfilePage[kPath], ShownPathText(path)); }

void ShowFolder() {
    ShowPath(gBrowser.Path());
    GUI_ITEM& list = gProfilePage[kFileList];
    SetItemLines(list, gBrowser.Lines().value_or(std::vector<std::u16string>{}));
    // An empty list could not show that it has the focus.
    if (!list.own.record.options.empty()) FocusItem(list);
}

void FillProfileFileList(std::u16string folder) {
    gBrowser.Open(std::move(folder));
    ShowFolder();
}

void OnDriveChosen(GUI_ITEM& list) { FillProfileFileList(gBrowser.drives.usbNames[list.own.number]); }

void OnEntryChosen(GUI_ITEM& list) {
    const FolderBrowser::Choice choice = gBrowser.Choose(list.own.number);
    if (choice.file) return LoadProfile(*choice.file);
    if (choice.refusal) MessageBoxIds(STR_EMPTY, choice.refusal, MSGBOX_TYPE_OK);
    ShowFolder();
}

// Of the hot keys only the screenshot's works here.
bool OnOcProfileKey(GUI_ITEM&, uint32_t code, void* used) {
    const KEY_RECORD key = CEventManager::Instance().currentKey;
    if (!used || code == KEY_ACTION_ESCAPE || key.scanCode == SCAN_F12) return false;
    if (key.scanCode != SCAN_F2) return true;
    *static_cast<bool*>(used) = true;
    const bool withControl = (key.shiftState & (EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED)) != 0;
    withControl ? SaveSettingsText() : SaveProfile();
    FillProfileFileList(gBrowser.Path());
    return true;
}

void LeaveOcProfile() {
    if (MessageBoxText(STR_LEAVE_PROFILE_PAGE, {}, MSGBOX_TYPE_YES_NO) == kFirstButton) gProfileCallback = nullptr;
    EndModalPopup();
}

Item List(ItemHandler onChosen) { return ListBox().OnEvent(FocusWhenChosen).OnActivate(onChosen); }

void BuildOcProfilePage() {
    const Properties heading = FontSize(15);
    gProfilePage.Build({
        {kRoot, kNoKey, Page().OnEscape(LeaveOcProfile).OnEvent(OnOcProfileKey)},
        {kBackground, kRoot, Picture(PICTURE_TOOL_BACKGROUND), Box(0, 0, 1024, 768)},
        {kLogo, kRoot, Picture(PICTURE_LOGO).Unless(gHideLogo), LogoBox()},
        {kTitleStrip, kRoot, Picture(PICTURE_TITLE_STRIP), Box(105, 14, 360, 19)},
        {kTitle, kRoot, Text(STR_PROFILE_PAGE_TITLE), TextAt(47, 70)},
        {kChipIcon, kRoot, Picture(PICTURE_CHIP), Box(47, 108, 17, 17)},
        {kFlashHeading, kRoot, Text(STR_FLASH_HEADING), TextAt(69, 110)},
        {kModel, kRoot, Text(), TextAt(105, 135, 365)},
        {kVersion, kRoot, Text(), TextAt(365, 135, 818)},
        {kDate, kRoot, Text(), TextAt(818, 135)},
        {kPath, kRoot, Text(), TextAt(47, 175)},
        {kDriveHeading, kRoot, Text(STR_DRIVE), TextAt(80, 206, 315)},
        {kFolderHeading, kRoot, Text(STR_FOLDER), TextAt(315, 206)},
        {kDrivePanel, kRoot, Group(), Box(90, 230, 230, 180)},
        {kFilePanel, kRoot, Group(), Box(320, 230, 230, 660)},
        {kDriveList, kDrivePanel, List(OnDriveChosen), Box(0, 0, 180, 300)},
        {kFileList, kFilePanel, List(OnEntryChosen), Box(0, 0, 660, 300)},
        {kHelpBox, kRoot, Group(), Box(40, 585, 940, 105)},
        {kHelpIcon, kHelpBox, Picture(PICTURE_HELP), Box(4, 5, 26, 26)},
        {kHelpHeading, kHelpBox, Text(STR_HELP_HEADING), {TextAt(35, 9, 940), heading}},
        {kHelpText, kHelpBox, Text(STR_PROFILE_PAGE_HELP), TextAt(35, 34, 940)},
        {kExitBox, kRoot, Group(), Box(860, 30, 120, 35)},
        {kExitButton, kExitBox, Button(STR_EXIT_BUTTON, LeaveOcProfile), {Box(0, 0, 120, 35), FontSize(16)}},
    });
    const auto show = [](uint32_t key, EFI_STRING_ID prefix, std::string_view value) {
        SetItemText(gProfilePage[key], Format(u"%s%a", SetupText(prefix), value));
    };
    show(kModel, STR_MODEL_PREFIX, FormatAscii(" %a", kBoardName));
    show(kVersion, STR_VERSION_PREFIX, FormatAscii(" %a%a", kVersionMajor, kVersionMinor));
    show(kDate, STR_DATE_PREFIX, kBuildDate);
}

void RunProfilePage() {
    BuildOcProfilePage();
    SetItemLines(gProfilePage[kDriveList], gBrowser.drives.usbLabels);
    SwitchToPage(gProfilePage);
    FillProfileFileList(gBrowser.drives.usbNames.front());
    // The end of each box on this page also ends the page's own run.
    while (gProfileCallback) CEventManager::Instance().RunModal();
}

}  // namespace

EFI_STATUS LaunchOcProfilePage(OC_PROFILE_CALLBACK callback) {
    if (!callback) return EFI_INVALID_PARAMETER;
    // Another driver may ask while the graphical setup is not on the screen.
    if (!gCurrentPage || gProfileCallback) return EFI_NOT_READY;
    gBrowser.drives = ScanUsbDrives();
    if (gBrowser.drives.usbNames.empty()) {
        MessageBoxIds(STR_PROFILE_NOT_LAUNCHED, STR_PROFILE_NEEDS_DRIVE, MSGBOX_TYPE_OK);
        return EFI_INVALID_PARAMETER;
    }
    const PageInterruption interruption;
    gProfileCallback = callback;
    RunProfilePage();
    return EFI_SUCCESS;
}
