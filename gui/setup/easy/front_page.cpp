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
#include "platform/uefi/private/front_page_files.h"
#include "resources/string_ids.h"

namespace {

// The keys of the page's table; the panels' rows follow each other, so that a row's place is its panel's number.
enum : uint32_t {
    kRoot = 0x28,
    kBackground,
    kStrip,
    kNotice,
    kTitle,
    kSetupPanel,
    kContinuePanel,
    kShellPanel,
    kBootOrderPanel,
    kBootMenuPanel,
};

// A panel is known in "FPLayoutOrder" by the index of its row in the table.
constexpr uint16_t RowIndex(uint32_t key) { return static_cast<uint16_t>(key - kRoot); }

constexpr char16_t kLayoutVariable[] = u"FPLayoutOrder";
constexpr EFI_GUID kLayoutGuid = "4DB88A62-6721-47A0-9082-280B00323594"_guid;

// Where the page's items stand on a screen of 1024 x 768. The strip lines the panels up from its left edge; as five
// of them are wider than it, it moves by whole panels and leaves out one that it would cut. Their top is given on the
// screen.
constexpr PageBox kFrame{0, 0, 1024, 768};
constexpr PageBox kStripBox{90, 105, 844, 508};
constexpr PageBox kTitleBox{90, 50, 844, 70};
constexpr int32_t kTitleSize = 50;
constexpr PageBox kNoticeBox{90, 705, 400, 0};  // as high as its lines
constexpr int32_t kNoticeSize = 14;
constexpr uint32_t kNoticeColor = 0xFF404040;
constexpr int32_t kPanelTop = 450;
constexpr PageBox kPanelBox{0, kPanelTop - kStripBox.y, 195, 122};
// Each panel's picture draws its glyph above the caption.
constexpr PageBox kPanelCaption{6, 68, 183, 48};
constexpr int32_t kCaptionSize = 16;

GUI_PAGE gFrontPage;

void LeaveSetupPanel() { CEventManager::Instance().quit = true; }

// Setup that cannot be shown is left, as it is at entry.
void OpenSetupPanel() {
    if (EFI_ERROR(StartSetupPages())) LeaveSetupPanel();
}

void LaunchShellPanel() {
    {
        const ScreenHandover handover;
        if (EFI_ERROR(LaunchFvFile(ShellFileGuid))) LaunchFilePath(u"shell.efi");
    }
    ReturnToCurrentPage();
}

std::vector<uint16_t> TableOrder() {
    std::vector<uint16_t> order;
    for (uint32_t key = kSetupPanel; key <= kBootMenuPanel; ++key) order.push_back(RowIndex(key));
    return order;
}

// The table's order, unless the stored one names every panel exactly once.
std::vector<uint16_t> StoredLayout() {
    const std::vector<uint16_t> table = TableOrder();
    const std::optional<std::vector<uint16_t>> stored = ReadVariableAsArray<uint16_t>(kLayoutVariable, kLayoutGuid);
    return stored && std::ranges::is_permutation(*stored, table) ? *stored : table;
}

// The pictures and the caption of each panel, in the table's order.
struct PanelLook {
    uint32_t key;
    EFI_GUID normal, hovered, focused;
    EFI_STRING_ID caption;
};

constexpr PanelLook kPanelLooks[] = {
    {kSetupPanel, SetupPanelFileGuid, SetupPanelHoveredFileGuid, SetupPanelFocusedFileGuid, STR_PANEL_SETUP},
    {kContinuePanel, ContinuePanelFileGuid, ContinuePanelHoveredFileGuid, ContinuePanelFocusedFileGuid,
     STR_PANEL_CONTINUE},
    {kShellPanel, ShellPanelFileGuid, ShellPanelHoveredFileGuid, ShellPanelFocusedFileGuid, STR_PANEL_SHELL},
    {kBootOrderPanel, BootOrderPanelFileGuid, BootOrderPanelHoveredFileGuid, BootOrderPanelFocusedFileGuid,
     STR_BOOT_ORDER},
    {kBootMenuPanel, BootMenuPanelFileGuid, BootMenuPanelHoveredFileGuid, BootMenuPanelFocusedFileGuid, STR_BBS_MENU},
};

const PanelLook& LookOf(uint32_t key) { return *std::ranges::find(kPanelLooks, key, &PanelLook::key); }

// A picture for each look; the caption is a text of its own, so that it speaks the setup's language.
Item Panel(uint32_t key, ItemHandler open) {
    const PanelLook& look = LookOf(key);
    return Item(LAYOUT_LABEL)
        .OnActivate(open)
        .Tag(RowIndex(key))
        .With({{PROP_IMAGE_FILE, look.normal},
               {PROP_HOVER_IMAGE_FILE, look.hovered},
               {PROP_FOCUS_IMAGE_FILE, look.focused},
               {PROP_FOCUS_HOVER_IMAGE_FILE, look.focused}});
}

void DressPanel(const PanelLook& look) {
    AppendItem(gFrontPage[look.key], Line(look.caption),
               {Place(kPanelCaption), FontSize(kCaptionSize), TextColor(kTextColor), {PROP_TEXT_ALIGN, ALIGN_CENTER}});
}

// The table gives the panels in their own order; the strip shows them in the stored one.
void ArrangePanels(GUI_ITEM& strip, const std::vector<uint16_t>& order) {
    auto place = strip.children.begin();
    for (const uint16_t index : order) {
        const auto panel =
            std::find_if(place, strip.children.end(), [index](auto& each) { return each->own.tag == index; });
        if (panel != strip.children.end()) std::iter_swap(place++, panel);
    }
}

void BuildFrontPage() {
    gFrontPage.hidesHostedWindow = true;
    const Properties panel = Place(kPanelBox);
    gFrontPage.Build({
        {kRoot, kNoKey, Page(), Place(kFrame)},
        {kBackground, kRoot, Item(LAYOUT_IMAGE).With({PROP_IMAGE_FILE, FrontPageBackgroundFileGuid}), Place(kFrame)},
        {kStrip, kRoot, ReorderPanel(), {Place(kStripBox), {PROP_LIST_ORIENTATION, 1}, {PROP_WHOLE_ITEMS, true}}},
        {kNotice,
         kRoot,
         Text(STR_FRONT_PAGE_NOTICE),
         {At(kNoticeBox.x, kNoticeBox.y), Width(kNoticeBox.width), FontSize(kNoticeSize), TextColor(kNoticeColor)}},
        {kTitle, kRoot, Line(STR_FRONT_PAGE_TITLE), {Place(kTitleBox), FontSize(kTitleSize), TextColor(kTextColor)}},
        {kSetupPanel, kStrip, Panel(kSetupPanel, OpenSetupPanel), panel},
        {kContinuePanel, kStrip, Panel(kContinuePanel, LeaveSetupPanel), panel},
        {kShellPanel, kStrip, Panel(kShellPanel, LaunchShellPanel), panel},
        {kBootOrderPanel, kStrip, Panel(kBootOrderPanel, ShowBootOrderPopup), panel},
        {kBootMenuPanel, kStrip, Panel(kBootMenuPanel, ShowBootMenuPopup), panel},
    });
    for (const PanelLook& look : kPanelLooks) DressPanel(look);
    GUI_ITEM& strip = gFrontPage[kStrip];
    ArrangePanels(strip, StoredLayout());
    FinishReorderPanel(strip);
}

}  // namespace

void ShowFrontPage() {
    if (!gFrontPage.IsBuilt()) BuildFrontPage();
    gCurrentPage = &gFrontPage;
    ShowPage(gFrontPage);
}

void SaveFrontPageLayout() {
    // Unless the page was built, nobody has changed the order since it was stored.
    if (!gFrontPage.IsBuilt()) return;
    WriteVariable(kLayoutVariable, kLayoutGuid, kVariableNvBsRt, BytesOfRange(PanelOrder(gFrontPage[kStrip])));
}
