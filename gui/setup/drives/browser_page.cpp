#include "gui/setup/drives/browser_page.h"

#include "engine/core/hii_strings.h"
#include "gui/setup/popups/message_box.h"
#include "gui/setup/theme.h"
#include "platform/build_settings.h"
#include "platform/runtime/print.h"
#include "resources/string_ids.h"

namespace {

// Clear of the keys that a page adds.
enum : uint32_t { kRunningPanel = 0x100, kListPanel, kModel, kVersion, kDate };

constexpr int32_t kMargin = 24;
constexpr int32_t kPanelWidth = 976;
constexpr int32_t kInfoPanelHeight = 64;
constexpr size_t kLongestShownPath = 64;

Item Panel() { return Group().With({BackColor(kPanelColor), {PROP_CLIP_CHILDREN, true}}); }

Item Heading(EFI_STRING_ID text) { return Line(text).With({TextColor(kAccentColor), FontSize(15)}); }

void FillInfoPanel(GUI_ITEM& panel, EFI_STRING_ID heading) {
    AppendItem(panel, Picture(PICTURE_CHIP), Box(16, 11, 17, 17));
    AppendItem(panel, Heading(heading), Box(44, 8, 900, 24));
    AppendItem(panel, Line(STR_MODEL_PREFIX), Box(44, 33, 370, 24)).key = kModel;
    AppendItem(panel, Line(STR_VERSION_PREFIX), Box(424, 33, 280, 24)).key = kVersion;
    AppendItem(panel, Line(STR_DATE_PREFIX), Box(714, 33, 250, 24)).key = kDate;
}

// A click on a line leaves the focus where it was, but the keys should go on from that line.
bool FocusWhenChosen(GUI_ITEM& list, uint32_t code, void*) {
    if (code == CONTROL_EVENT_ACTIVATED) FocusItem(list);
    return false;
}

Item List(ItemHandler onChosen, bool isWanted) {
    return ListBox().OnEvent(FocusWhenChosen).OnActivate(onChosen).Unless(!isWanted);
}

}  // namespace

void BuildBrowserPage(GUI_PAGE& page, const BrowserPageDescription& description) {
    const int32_t listsHeight = description.hasFilePanel ? 316 : 390;
    const int32_t header = description.driveHeaderHeight;
    const Item drives = List(description.onDriveChosen, description.hasLists);
    const Item entries = List(description.onEntryChosen, description.hasLists);
    page.Build({
        {kBrowserRoot, kNoKey, Page().OnEscape(description.onLeave).OnEvent(description.onEvent)},
        {kNoKey, kBrowserRoot, Picture(PICTURE_BACKGROUND), Box(0, 0, 1024, 768)},
        {kNoKey, kBrowserRoot, Picture(PICTURE_LOGO).Unless(description.hidesLogo), Box(19, 15, 67, 14)},
        {kNoKey, kBrowserRoot, Picture(PICTURE_TITLE_STRIP), Box(105, 14, 360, 19)},
        {kNoKey, kBrowserRoot, Line(description.title), {Box(19, 37, 986, 40), FontSize(16)}},

        {kRunningPanel, kBrowserRoot, Panel(), Box(kMargin, 92, kPanelWidth, kInfoPanelHeight)},
        {kBrowserPath, kBrowserRoot, Line(), Box(kMargin + 16, 163, 950, 26)},

        {kListPanel, kBrowserRoot, Panel(), Box(kMargin, 196, kPanelWidth, listsHeight)},
        {kNoKey, kListPanel, Heading(STR_DRIVE), Box(16, 6, 240, 24)},
        {kNoKey, kListPanel, Heading(STR_FOLDER), Box(290, 6, 660, 24)},
        {kNoKey, kListPanel, Item(LAYOUT_IMAGE), {Box(0, 35, kPanelWidth, 1), BackColor(kLineColor)}},
        {kNoKey, kListPanel, Item(LAYOUT_IMAGE), {Box(272, 0, 1, listsHeight), BackColor(kLineColor)}},
        {kBrowserDriveHeader, kListPanel, Group().Unless(header == 0), Box(0, 36, 272, header)},
        {kBrowserDriveList, kListPanel, drives, Box(4, 38 + header, 266, listsHeight - 48 - header)},
        {kBrowserFileList, kListPanel, entries, Box(278, 38, 694, listsHeight - 48)},

        {kBrowserFilePanel, kBrowserRoot, Panel().Unless(!description.hasFilePanel),
         Box(kMargin, 522, kPanelWidth, kInfoPanelHeight)},

        {kBrowserHelp, kBrowserRoot, Group(), Box(kMargin, 596, kPanelWidth, 102)},
        {kNoKey, kBrowserHelp, Picture(PICTURE_HELP), Box(12, 2, 26, 26)},
        {kNoKey, kBrowserHelp, Heading(STR_HELP_HEADING), Box(44, 3, 900, 24)},
        {kNoKey, kBrowserHelp, Text(description.help), {At(44, 31), Width(920), TextColor(kSoftTextColor)}},

        {kNoKey, kBrowserRoot, Button(STR_EXIT_BUTTON, description.onLeave), {At(870, 717), FontSize(16)}},
    });
    FillInfoPanel(page[kRunningPanel], STR_FLASH_HEADING);
    if (description.hasFilePanel) FillInfoPanel(page[kBrowserFilePanel], STR_FILE_HEADING);
    ShowFirmwareInfo(page[kRunningPanel], FormatAscii(" %a", description.model),
                     FormatAscii(" %a%a", kVersionMajor, kVersionMinor), kBuildDate);
}

void ShowFolder(GUI_PAGE& page, const FolderBrowser& browser) {
    ShowBrowserPath(page, browser.Path());
    GUI_ITEM* list = FindItemByKey(page.Root(), kBrowserFileList);
    if (!list) return;
    SetItemLines(*list, browser.Lines().value_or(std::vector<std::u16string>{}));
    // An empty list could not show that it has the focus.
    if (!list->own.record.options.empty()) FocusItem(*list);
}

void ShowChosenFolder(GUI_PAGE& page, const FolderBrowser& browser, EFI_STRING_ID refusal) {
    if (refusal) MessageBoxIds(STR_EMPTY, refusal, MSGBOX_TYPE_OK);
    ShowFolder(page, browser);
}

void ShowBrowserPath(GUI_PAGE& page, std::u16string_view path) {
    const size_t cut = path.size() > kLongestShownPath ? path.size() - kLongestShownPath : 0;
    SetItemText(page[kBrowserPath],
                Format(u"%s%s%s", SetupText(STR_PATH_PREFIX), cut ? u"..." : u"", path.substr(cut)));
}

void ShowFirmwareInfo(GUI_ITEM& panel, std::string_view model, std::string_view version, std::string_view date) {
    for (const auto& [key, value] : {std::pair{kModel, model}, {kVersion, version}, {kDate, date}}) {
        GUI_ITEM& line = *FindItemByKey(panel, key);
        SetItemText(line, Format(u"%s%a", SetupText(line.own.stringId), value));
    }
}
