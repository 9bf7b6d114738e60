#include "gui/setup/easy/front_page.h"

#include <algorithm>

#include "engine/boot/options/boot_launch.h"
#include "gui/setup/easy/front_popups.h"
#include "gui/setup/easy/reorder_panel.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/session/screen_handover.h"
#include "gui/setup/session/setup_pages.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/event_manager.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/boot_flow.h"
#include "resources/string_ids.h"

namespace {

enum : uint32_t { kRoot = 1, kStrip };

constexpr char16_t kLayoutVariable[] = u"FPLayoutOrder";
constexpr EFI_GUID kLayoutGuid = "4DB88A62-6721-47A0-9082-280B00323594"_guid;

constexpr int32_t kPanelWidth = 160, kPanelHeight = 190, kPanelSpacing = 10, kPictureSize = 72;

GUI_PAGE gFrontPage;

void LeaveSetupPanel() { CEventManager::Instance().quit = true; }

void LaunchShellPanel() {
    {
        const ScreenHandover handover;
        if (EFI_ERROR(LaunchFvFile(ShellFileGuid))) LaunchFilePath(u"shell.efi");
    }
    ReturnToCurrentPage();
}

struct Panel {
    uint16_t id;  // as stored in the layout variable
    PICTURE_ID picture;
    EFI_STRING_ID caption;
    void (*open)();
};

constexpr Panel kPanels[] = {
    {5, PICTURE_PANEL_SETUP, STR_PANEL_SETUP, StartSetupPages},
    {6, PICTURE_PANEL_CONTINUE, STR_PANEL_CONTINUE, LeaveSetupPanel},
    {7, PICTURE_PANEL_SHELL, STR_PANEL_SHELL, LaunchShellPanel},
    {8, PICTURE_PANEL_BOOT_ORDER, STR_BOOT_ORDER, ShowBootOrderPopup},
    {9, PICTURE_PANEL_BOOT_MENU, STR_BBS_MENU, ShowBootMenuPopup},
};

// The table's order, unless the stored one names every panel exactly once.
std::vector<uint16_t> StoredLayout() {
    std::vector<uint16_t> ids;
    for (const Panel& panel : kPanels) ids.push_back(panel.id);
    const std::vector<uint16_t> stored = ReadVariableAsArray<uint16_t>(kLayoutVariable, kLayoutGuid);
    return std::ranges::is_permutation(stored, ids) ? stored : ids;
}

void AppendPanel(GUI_ITEM& strip, const Panel& panel) {
    GUI_ITEM& card = AppendItem(strip, Card(panel.open).Tag(panel.id), Size(kPanelWidth, kPanelHeight));
    AppendItem(card, Picture(panel.picture), IconBox((kPanelWidth - kPictureSize) / 2, 34, kPictureSize, kPictureSize));
    AppendItem(card, Line(panel.caption),
               {Box(8, 124, kPanelWidth - 16, 48), FontSize(17), {PROP_TEXT_ALIGN, ALIGN_CENTER}});
}

void BuildFrontPage() {
    gFrontPage.hidesHostedWindow = true;
    gFrontPage.Build({
        {kRoot, kNoKey, Page()},
        {kNoKey, kRoot, Picture(PICTURE_BACKGROUND), Box(0, 0, 1024, 768)},
        {kNoKey, kRoot, Picture(PICTURE_LOGO).Unless(gHideLogo), Box(92, 32, 67, 14)},
        {kNoKey, kRoot, Picture(PICTURE_TITLE_STRIP), Box(178, 31, 360, 19)},
        {kNoKey, kRoot, Line(STR_FRONT_PAGE_TITLE), {Box(90, 200, 840, 70), FontSize(50)}},
        {kStrip,
         kRoot,
         ReorderPanel(),
         {Box(92, 300, 844, kPanelHeight), {PROP_LIST_ORIENTATION, 1}, {PROP_LIST_SPACING, kPanelSpacing}}},
        {kNoKey, kRoot, Line(STR_FRONT_PAGE_NOTICE), {Box(92, 705, 840, 60), TextColor(kSoftTextColor)}},
    });
    GUI_ITEM& strip = gFrontPage[kStrip];
    for (const uint16_t id : StoredLayout()) AppendPanel(strip, *std::ranges::find(kPanels, id, &Panel::id));
    FinishReorderPanel(strip);
}

}  // namespace

void ShowFrontPage() {
    if (!gFrontPage.IsBuilt()) BuildFrontPage();
    gCurrentPage = &gFrontPage;
    ShowPage(gFrontPage);
}

void SaveFrontPageLayout() {
    const std::vector<uint16_t> order = gFrontPage.IsBuilt() ? PanelOrder(gFrontPage[kStrip]) : StoredLayout();
    WriteVariable(kLayoutVariable, kLayoutGuid, kVariableNvBsRt, BytesOfRange(order));
}
