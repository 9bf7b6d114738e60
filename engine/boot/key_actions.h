// Turns keys and pointer events into the action codes that every user interface of the driver works on, and holds
// the colours of the text screens.
#pragma once

#include "platform/uefi/private/key_code_input.h"

enum KEY_ACTION : uint32_t {
    KEY_ACTION_NONE = 0,
    KEY_ACTION_LEFT = 1,
    KEY_ACTION_RIGHT = 2,
    KEY_ACTION_UP = 3,
    KEY_ACTION_DOWN = 4,
    KEY_ACTION_PAGE_UP = 5,
    KEY_ACTION_PAGE_DOWN = 6,
    KEY_ACTION_TAB = 7,
    KEY_ACTION_SHIFT_TAB = 8,
    KEY_ACTION_ENTER = 9,
    KEY_ACTION_PLUS = 10,
    KEY_ACTION_MINUS = 11,
    KEY_ACTION_BACKSPACE = 12,
    KEY_ACTION_ESCAPE = 13,
    KEY_ACTION_LETTER = 14,
    KEY_ACTION_DIGIT = 15,
    KEY_ACTION_K = 16,
    KEY_ACTION_M = 17,
    KEY_ACTION_HOME = 18,
    KEY_ACTION_END = 19,
    KEY_ACTION_MOUSE_20 = 20,
    KEY_ACTION_MOUSE_21 = 21,
    KEY_ACTION_MOUSE_22 = 22,
    KEY_ACTION_SPACE = 24,
    KEY_ACTION_SHOW_LAST = 25,  // No key: sent to a list that has just grown.
};

enum : uint32_t {
    MOUSE_EVENT_RIGHT_CLICK = 1,
    MOUSE_EVENT_LEFT_CLICK = 2,
    MOUSE_EVENT_LEFT_DOUBLE_CLICK = 4,
    MOUSE_EVENT_LEFT_DOWN = 6,
    MOUSE_EVENT_LEFT_UP = 9,
};

// A pointer event on the text screen.
struct MOUSE_EVENT {
    uint32_t row;
    uint32_t column;
    uint32_t kind;
};

// Each attribute holds a foreground or a background only, so that a pair is combined with OR.
struct COLOR_SCHEME {
    uint8_t textBackground;
    uint8_t textForeground;
    uint8_t menuBackground;
    uint8_t menuForeground;
    uint8_t focusBackground;
    uint8_t focusForeground;
    uint8_t controlBackground;
    uint8_t controlForeground;
    uint8_t spareBackground;
    uint8_t valueForeground;
    uint8_t secondValueForeground;
    uint8_t editBackground;
    uint8_t editForeground;
    uint8_t popupForeground;
    uint8_t popupBackground;
};

// The handlers of HOOK_MAP_KEY_ACTION, HOOK_MAP_MOUSE_ACTION and HOOK_GET_COLORS.
KEY_ACTION MapKeyToAction(KEY_RECORD key);
KEY_ACTION MapMouseToAction(const MOUSE_EVENT* event);
EFI_STATUS GetColorScheme(COLOR_SCHEME* colors);
