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
#include "resources/string_ids.h"

namespace {

enum : uint32_t { kRoot = 1, kColumn, kList };

GUI_PAGE gBootMenuPage;

// The lines of a menu, and for each the entry that it stands for.
struct EnabledEntries {
    std::vector<std::u16string> names;
    std::vector<uint16_t> indexes;
};

EnabledEntries ListEnabledEntries() {
    EnabledEntries entries;
    for (size_t index = 0, count = CountBootMenuEntries(); index < count; ++index) {
        std::optional<std::u16string> name = GetBootMenuEntryName(index, false);
        if (!name || IsBootMenuEntryDisabled(index, false, false)) continue;
        entries.names.push_back(std::move(*name));
        entries.indexes.push_back(static_cast<uint16_t>(index));
    }
    return entries;
}

// Esc chooses the first entry.
void RunBootMenuPopup() {
    EnabledEntries entries = ListEnabledEntries();
    entries.names.push_back(SetupText(STR_ENTER_SETUP));
    ShowBlankPage();
    const std::optional<size_t> line =
        RunPopupList(SetupText(STR_SELECT_BOOT_DEVICE), SetupText(STR_BOOT_POPUP_LEGEND), std::move(entries.names));
    gEnterSetup = line == entries.indexes.size();
    gBootNowChoice = line && !gEnterSetup ? entries.indexes[*line] : 0;
}

void BootMenuListCallback(GUI_ITEM& list) {
    const std::vector<uint16_t> indexes = ListEnabledEntries().indexes;
    const auto line = static_cast<size_t>(list.own.number);
    if (line < indexes.size()) BootEntryFromSetup(indexes[line]);
}

void BuildBootMenuPage() {
    gBootMenuPage.Build({
        {kRoot, kNoKey, Popup(), Size(1024, 786)},
        {kNoKey, kRoot, Dimmer()},
        {kNoKey, kRoot, Band(229, 410)},
        {kColumn, kRoot, Flow(), Box(256, 239, 512, 340)},
        {kNoKey, kColumn, Title(STR_BOOT_MENU_TITLE), Width(512)},
        {kNoKey, kColumn, Separator(), Size(512, 10)},
        {kList, kColumn, ListBox().OnActivate(BootMenuListCallback), Size(512, 300)},
        {kNoKey, kRoot, Button(STR_CANCEL, ReturnToCurrentPage), At(638, 594)},
    });
}

}  // namespace

void ShowGuiBootMenu() {
    BuildBootNowList();
    RunBootMenuPopup();
    const ScreenHandover handover;
    CallHook(HOOK_BOOT_POPUP_SELECTION, BootChosenEntry);
}

void OpenBootMenuPage() {
    if (CountBootMenuEntries() == 0) {
        MessageBoxIds(STR_BOOT_MENU_TITLE, STR_NO_BOOTABLE_DEVICES, MSGBOX_TYPE_OK);
        return;
    }
    BuildBootMenuPage();
    SetItemLines(gBootMenuPage[kList], ListEnabledEntries().names);
    ShowPage(gBootMenuPage);
}

void BootEntryFromSetup(size_t entryIndex) {
    {
        const ScreenHandover handover;
        LaunchBootMenuEntry(entryIndex);
    }
    ReturnToCurrentPage();
}
