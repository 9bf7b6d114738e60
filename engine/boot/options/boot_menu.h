// The boot menus' entries: the boot options, with every legacy option spread out into its devices.
#pragma once

#include <optional>

#include "engine/boot/options/boot_options.h"

struct BOOT_MENU_ENTRY {
    BOOT_OPTION_ENTRY* option;
    size_t member;  // Legacy options only.
};

struct BOOT_NOW_ENTRY {
    std::u16string name;
    uint32_t entryIndex;
};

// The list of the boot popup, in the boot order, and the entry chosen from it.
extern std::vector<BOOT_NOW_ENTRY> gBootNowList;
extern uint16_t gBootNowChoice;

size_t CountBootMenuEntries();
// The indexes of all entries in table order, put in the order of BootOrder as edited; the entries of options that it
// does not hold follow in table order. The menus list them so, as the Boot tab does.
std::vector<size_t> BootMenuEntriesInBootOrder();
// `inOrder` counts the entries in the boot order as edited instead of in table order.
std::optional<BOOT_MENU_ENTRY> FindBootMenuEntry(size_t index, bool inOrder);
std::optional<std::u16string> GetBootMenuEntryName(size_t index, bool inOrder);

// `checkOrder` judges by the edited order values instead of by what is stored.
bool IsBootMenuEntryDisabled(size_t index, bool inOrder, bool checkOrder);
bool IsBootOptionDisabled(const BOOT_OPTION_ENTRY& option, bool checkOrder);
bool IsLegacyMemberDisabled(const BOOT_OPTION_ENTRY& option, size_t member, bool checkOrder);

// Announces setup entry, reloads the variable cache and fills gBootNowList.
EFI_STATUS BuildBootNowList();
// The entry that a menu left without a choice boots: the first that it lists.
uint16_t FirstBootNowEntry();
// Boots gBootNowChoice and, should that return, every other enabled entry.
void BootChosenEntry();
// Handler of HOOK_BOOT_POPUP_SELECTION.
void BootPopupChoice();
// Handler and default of HOOK_SHOW_BOOT_POPUP.
void BootPopupMenu();
void TextBootPopup();
