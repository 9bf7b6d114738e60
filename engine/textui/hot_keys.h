// Matching keys against tables of hot keys.
#pragma once

#include <array>

#include "platform/uefi/private/boot_ui_services.h"
#include "platform/uefi/private/key_code_input.h"

struct HOTKEY_ENTRY {
    POPUP_HOT_KEY key;
    void (*handler)();
};

// The hot keys of the setup pages. The graphical setup defines the table.
extern const std::array<HOTKEY_ENTRY, 11> gHotKeyTable;

// A wanted state with both the left and the right bit of a modifier accepts either key.
bool KeyShiftStateMatch(uint32_t keyState, uint32_t wantedState);
bool HotKeyMatches(const KEY_RECORD& key, const POPUP_HOT_KEY& wanted);
bool IsHotKey(const KEY_RECORD& key);
// Runs the handler of every matching row of gHotKeyTable. Always false: the key stays on offer to others.
bool DispatchHotKey(const KEY_RECORD& key);
