// How a control reports to the page that owns it.
#pragma once

#include <cstdint>

// Containers also report the key actions that nobody consumed, with the action as the code.
enum CONTROL_EVENT_CODE : uint32_t {
    CONTROL_EVENT_ROW_FOCUS = 3,
    CONTROL_EVENT_ACTIVATED = 9,  // or a new value is asked for
    CONTROL_EVENT_CANCELLED = 13,
    CONTROL_EVENT_TIMER = 23,  // or, with a value, an editing notice
    CONTROL_EVENT_FOCUSED = 26,
    CONTROL_EVENT_BLURRED = 27,
    CONTROL_EVENT_POINTER_ENTERED = 28,
    CONTROL_EVENT_POINTER_LEFT = 29,
    CONTROL_EVENT_CURRENT_ITEM = 30,
    CONTROL_EVENT_EDIT_KEY = 31,
    CONTROL_EVENT_NEXT_FIELD = 32,
};

// The u32 values of an editing notice.
constexpr uint32_t EDIT_PANEL_OPENED = 3001;
constexpr uint32_t EDIT_PANEL_CLOSED = 3002;

struct CONTROL_EVENT {
    uint32_t code;
};

// `value` points to the event's value, whose type depends on the control, or is null.
using CONTROL_EVENT_CALLBACK = void (*)(uint64_t actionCode, CONTROL_EVENT* event, void* value);
