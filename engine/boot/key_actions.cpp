#include "engine/boot/key_actions.h"

#include "engine/textui/hot_keys.h"
#include "platform/uefi/protocols/text_input.h"

namespace {

struct KEY_ACTION_ENTRY {
    KEY_ACTION action;
    char16_t character;
    uint16_t scanCode;
    uint32_t shiftState;
};

constexpr uint32_t kEitherShift = EFI_SHIFT_STATE_VALID | EFI_LEFT_SHIFT_PRESSED | EFI_RIGHT_SHIFT_PRESSED;

constexpr KEY_ACTION_ENTRY kKeyActions[] = {
    {KEY_ACTION_ENTER, u'\r', 0, 0},
    {KEY_ACTION_TAB, u'\t', 0, 0},
    {KEY_ACTION_SHIFT_TAB, u'\t', 0, kEitherShift},
    {KEY_ACTION_BACKSPACE, u'\b', 0, 0},
    {KEY_ACTION_MINUS, u'-', 0, 0},
    {KEY_ACTION_SPACE, u' ', 0, 0},
    {KEY_ACTION_PLUS, u'+', 0, 0},
    {KEY_ACTION_LEFT, 0, SCAN_LEFT, 0},
    {KEY_ACTION_RIGHT, 0, SCAN_RIGHT, 0},
    {KEY_ACTION_UP, 0, SCAN_UP, 0},
    {KEY_ACTION_DOWN, 0, SCAN_DOWN, 0},
    {KEY_ACTION_ESCAPE, 0, SCAN_ESC, 0},
    {KEY_ACTION_PAGE_UP, 0, SCAN_PAGE_UP, 0},
    {KEY_ACTION_PAGE_DOWN, 0, SCAN_PAGE_DOWN, 0},
    {KEY_ACTION_K, u'k', 0, 0},
    {KEY_ACTION_M, u'm', 0, 0},
    {KEY_ACTION_HOME, 0, SCAN_HOME, 0},
    {KEY_ACTION_END, 0, SCAN_END, 0},
};

constexpr COLOR_SCHEME kColorScheme = {
    .textBackground = EFI_BACKGROUND_LIGHTGRAY,
    .textForeground = EFI_DARKGRAY,
    .menuBackground = EFI_BACKGROUND_LIGHTGRAY,
    .menuForeground = EFI_BLUE,
    .focusBackground = EFI_BACKGROUND_LIGHTGRAY,
    .focusForeground = EFI_WHITE,
    .controlBackground = EFI_BACKGROUND_LIGHTGRAY,
    .controlForeground = EFI_BLUE,
    .spareBackground = EFI_BACKGROUND_LIGHTGRAY,
    .valueForeground = EFI_WHITE,
    .secondValueForeground = EFI_BLUE,
    .editBackground = EFI_BACKGROUND_BLUE,
    .editForeground = EFI_WHITE,
    .popupForeground = EFI_WHITE,
    .popupBackground = EFI_BACKGROUND_BLUE,
};

}  // namespace

KEY_ACTION MapKeyToAction(KEY_RECORD key) {
    for (const KEY_ACTION_ENTRY& row : kKeyActions) {
        if (row.character == key.character && row.scanCode == key.scanCode &&
            KeyShiftStateMatch(key.shiftState, row.shiftState)) {
            return row.action;
        }
    }
    const char16_t c = key.character;
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return KEY_ACTION_LETTER;
    if (c >= u'0' && c <= u'9') return KEY_ACTION_DIGIT;
    return KEY_ACTION_NONE;
}

KEY_ACTION MapMouseToAction(const MOUSE_EVENT* event) {
    if (event == nullptr) return KEY_ACTION_NONE;
    switch (event->kind) {
    case MOUSE_EVENT_RIGHT_CLICK: return KEY_ACTION_ESCAPE;
    case MOUSE_EVENT_LEFT_CLICK: return KEY_ACTION_MOUSE_20;
    case MOUSE_EVENT_LEFT_DOUBLE_CLICK: return KEY_ACTION_ENTER;
    case MOUSE_EVENT_LEFT_DOWN: return KEY_ACTION_MOUSE_21;
    case MOUSE_EVENT_LEFT_UP: return KEY_ACTION_MOUSE_22;
    default: return KEY_ACTION_NONE;
    }
}

EFI_STATUS GetColorScheme(COLOR_SCHEME* colors) {
    if (colors != nullptr) *colors = kColorScheme;
    return EFI_SUCCESS;
}
