// The page on which a user picks a file: the running firmware, the path, the drives, the folder, a help box and "Exit".
#pragma once

#include "gui/setup/drives/folder_browser.h"
#include "gui/setup/items/page_display.h"

enum : uint32_t {
    kBrowserRoot = 1,
    kBrowserPath,
    kBrowserDriveHeader,  // An empty group above the drives.
    kBrowserDriveList,    // Give it its lines with SetItemLines.
    kBrowserFileList,
    kBrowserFilePanel,
    kBrowserHelp,
    kFirstFreeBrowserKey,
};

struct BrowserPageDescription {
    EFI_STRING_ID title;
    EFI_STRING_ID help;
    std::string_view model;
    // Both get the list, whose `own.number` is the chosen line.
    ItemHandler onDriveChosen;
    ItemHandler onEntryChosen;
    ItemHandler onLeave;  // Esc and "Exit".
    // Sees the keys that nothing on the page took.
    bool (*onEvent)(GUI_ITEM& root, uint32_t code, void* value) = nullptr;
    int32_t driveHeaderHeight = 0;
    bool hasLists = true;
    bool hasFilePanel = false;
    bool hidesLogo = false;
};

void BuildBrowserPage(GUI_PAGE& page, const BrowserPageDescription& description);

// Shows the browser's path and entries. On the page that is on the screen the entries also get the focus.
void ShowFolder(GUI_PAGE& page, const FolderBrowser& browser);
// The same after a choice of a folder, telling first why it was not entered if it was refused.
void ShowChosenFolder(GUI_PAGE& page, const FolderBrowser& browser, EFI_STRING_ID refusal);
void ShowBrowserPath(GUI_PAGE& page, std::u16string_view path);

// Fills a panel such as kBrowserFilePanel.
void ShowFirmwareInfo(GUI_ITEM& panel, std::string_view model, std::string_view version, std::string_view date);
