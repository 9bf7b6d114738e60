#include "engine/textui/hot_keys.h"

#include <algorithm>

#include "platform/uefi/protocols/text_input.h"

bool KeyShiftStateMatch(uint32_t keyState, uint32_t wantedState) {
    constexpr uint32_t kModifierPairs[] = {
        EFI_LEFT_SHIFT_PRESSED | EFI_RIGHT_SHIFT_PRESSED,
        EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED,
        EFI_LEFT_ALT_PRESSED | EFI_RIGHT_ALT_PRESSED,
        EFI_LEFT_LOGO_PRESSED | EFI_RIGHT_LOGO_PRESSED,
    };
    for (const uint32_t pair : kModifierPairs) {
        if ((wantedState & pair) == pair && (keyState & pair) != 0) keyState |= pair;
    }
    return ((keyState ^ wantedState) & ~EFI_SHIFT_STATE_VALID) == 0;
}

bool HotKeyMatches(const KEY_RECORD& key, const POPUP_HOT_KEY& wanted) {
    return key.scanCode == wanted.scanCode && key.character == wanted.character &&
           KeyShiftStateMatch(key.shiftState, wanted.shiftState);
}

bool IsHotKey(const KEY_RECORD& key) {
    return std::ranges::any_of(gHotKeyTable, [&](const HOTKEY_ENTRY& row) { return HotKeyMatches(key, row.key); });
}

bool DispatchHotKey(const KEY_RECORD& key) {
    // A handler may run a popup, whose keys replace the caller's record.
    const KEY_RECORD pressed = key;
    for (const HOTKEY_ENTRY& row : gHotKeyTable) {
        if (HotKeyMatches(pressed, row.key)) row.handler();
    }
    return false;
}
