#include "gui/setup/popups/boot_menu_popup.h"

#include "engine/boot/boot_flow.h"
#include "engine/boot/options/boot_launch.h"
#include "engine/boot/options/boot_menu.h"
#include "engine/core/hii_strings.h"
#include "engine/core/hooks.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/popups/message_box.h"
#include "gui/setup/popups/popup_list.h"
#include "gui/setup/session/screen_handover.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/screen_buffer.h"
#include "resources/string_ids.h"

namespace {

// The keys of the page's table.
enum : uint32_t {
    kRoot = 0xA000,
    kDimmer = 0xA001,
    kBand = 0xA002,
    kColumn = 0xA003,
    kTitle = 0xA004,
    kSeparator = 0xA005,
    kList = 0xA007,
    kCancel = 0xA008,
};

GUI_PAGE gBootMenuPage;

// The lines of a menu in BootOrder's order, and for each the entry that it stands for.
struct MenuEntries {
    std::vector<std::u16string> names;
    std::vector<uint16_t> indexes;
};

struct SortedEntries {
    MenuEntries enabled;
    MenuEntries disabled;
};

// An entry without a name counts as disabled, but there is nothing to show for it.
SortedEntries ListEntries() {
    SortedEntries entries;
    for (const size_t index : BootMenuEntriesInBootOrder()) {
        std::optional<std::u16string> name = GetBootMenuEntryName(index, false);
        if (!name) continue;
        MenuEntries& kind = IsBootMenuEntryDisabled(index, false, false) ? entries.disabled : entries.enabled;
        kind.names.push_back(std::move(*name));
        kind.indexes.push_back(static_cast<uint16_t>(index));
    }
    return entries;
}

// The enabled entries and "Enter Setup", then the disabled entries, which are shown but cannot be chosen. Esc chooses
// the first entry.
void RunBootMenuPopup() {
    SortedEntries entries = ListEntries();
    std::vector<std::u16string> lines = std::move(entries.enabled.names);
    lines.push_back(SetupText(STR_ENTER_SETUP));
    const size_t offered = lines.size();
    std::ranges::move(entries.disabled.names, std::back_inserter(lines));
    ShowBlankPage();
    const std::optional<size_t> line =
        RunPopupList(SetupText(STR_SELECT_BOOT_DEVICE), SetupText(STR_BOOT_POPUP_LEGEND), std::move(lines), offered);
    const std::vector<uint16_t>& indexes = entries.enabled.indexes;
    gEnterSetup = line == indexes.size();
    gBootNowChoice = line && *line < indexes.size() ? indexes[*line] : FirstBootNowEntry();
}

void BootMenuListCallback(GUI_ITEM& list) {
    const std::vector<uint16_t> indexes = ListEntries().enabled.indexes;
    const auto line = static_cast<size_t>(list.own.number);
    if (line < indexes.size()) BootEntryFromSetup(indexes[line]);
}

void BuildBootMenuPage() {
    gBootMenuPage.Build({
        {kRoot, kNoKey, Popup(), Size(1024, 786)},
        {kDimmer, kRoot, Dimmer()},
        {kBand, kRoot, Band(229, 410)},
        {kColumn, kRoot, Flow(), Box(256, 239, 512, 340)},
        {kTitle, kColumn, Title(STR_BOOT_MENU_TITLE), Width(512)},
        {kSeparator, kColumn, Separator(), Size(512, 10)},
        {kList, kColumn, ListBox().OnActivate(BootMenuListCallback), {Size(512, 300), {PROP_ONE_LINE_ROWS, true}}},
        {kCancel, kRoot, Button(STR_CANCEL, ReturnToCurrentPage), At(638, 594)},
    });
}

}  // namespace

void ShowGuiBootMenu() {
    // An option that returns gets back the screen from before the menu.
    CScreenBuffer::Instance().Capture();
    BuildBootNowList();
    RunBootMenuPopup();
    const ScreenHandover handover(/*captureScreen=*/false);
    CallHook(HOOK_BOOT_POPUP_SELECTION, BootChosenEntry);
}

void OpenBootMenuPage() {
    if (CountBootMenuEntries() == 0) {
        MessageBoxIds(STR_BOOT_MENU_TITLE, STR_NO_BOOTABLE_DEVICES, MSGBOX_TYPE_OK);
        return;
    }
    BuildBootMenuPage();
    SetItemLines(gBootMenuPage[kList], ListEntries().enabled.names);
    ShowPage(gBootMenuPage);
}

void BootEntryFromSetup(size_t entryIndex) {
    {
        const ScreenHandover handover;
        LaunchBootMenuEntry(entryIndex);
    }
    ReturnToCurrentPage();
}
