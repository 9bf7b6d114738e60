// Hook points: the places where the engine runs a fixed list of handlers. The lists are in hooks.cpp.
// A caller's default runs only for an id that has no list at all; an empty list runs nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/boot/key_actions.h"

enum HOOK_ID : uint32_t {
    HOOK_DRAW_POST_SCREEN = 0xFFFF0001,
    HOOK_CHECK_POST_PASSWORD = 0xFFFF0002,
    HOOK_ENTER_SETUP = 0xFFFF0003,
    HOOK_PROCEED_TO_BOOT = 0xFFFF0004,
    HOOK_DRIVER_INIT = 0xFFFF0005,
    HOOK_BOOT_FLOW_START = 0xFFFF0006,
    HOOK_MAP_KEY_ACTION = 0xFFFF0007,
    HOOK_POST_KEY_CHECK = 0xFFFF0008,
    HOOK_BEFORE_LEGACY_BOOT = 0xFFFF0009,
    HOOK_AFTER_LEGACY_BOOT = 0xFFFF000A,
    HOOK_BEFORE_EFI_BOOT = 0xFFFF000B,
    HOOK_AFTER_EFI_BOOT = 0xFFFF000C,
    HOOK_AFTER_SAVE = 0xFFFF000D,
    HOOK_AFTER_LOAD_DEFAULTS = 0xFFFF000E,
    HOOK_POST_WAIT_LOOP = 0xFFFF000F,
    HOOK_RESERVED_10 = 0xFFFF0010,
    HOOK_RESERVED_11 = 0xFFFF0011,
    HOOK_RESERVED_12 = 0xFFFF0012,
    HOOK_RESERVED_13 = 0xFFFF0013,
    HOOK_ENCODE_PASSWORD = 0xFFFF0014,
    HOOK_GET_COLORS = 0xFFFF0015,
    HOOK_INPUT_REJECTED = 0xFFFF0016,
    HOOK_AFTER_RESTORE_USER_DEFAULTS = 0xFFFF0017,
    HOOK_AFTER_DEFAULTS_INIT = 0xFFFF0018,
    HOOK_AFTER_LOAD_PREVIOUS = 0xFFFF0019,
    HOOK_VALUE_CHANGED = 0xFFFF001A,
    HOOK_SHOW_BOOT_POPUP = 0xFFFF001B,
    HOOK_BOOT_POPUP_SELECTION = 0xFFFF001C,
    HOOK_LOAD_DEFAULTS = 0xFFFF001D,
    HOOK_BEFORE_RESET = 0xFFFF001E,
    HOOK_MAP_MOUSE_ACTION = 0xFFFF001F,
    HOOK_BEFORE_BOOT_OVERRIDE = 0xFFFF0020,
    HOOK_AFTER_POST_SCREEN = 0xFFFF0021,
    HOOK_SETUP_START = 0xFFFF0022,
    HOOK_AFTER_LOGO = 0xFFFF0023,
    HOOK_RESERVED_24 = 0xFFFF0024,
    HOOK_LOGO_DISMISSED = 0xFFFF0025,
    HOOK_SETUP_READY = 0xFFFF0026,
    HOOK_RESERVED_27 = 0xFFFF0027,
};

using HookHandler = void (*)();
using HookHandlerWithContext = uint64_t (*)(void* context);
using HookHandlerWithArgs = void (*)(void* pointer, size_t number);

void CallHook(HOOK_ID id, HookHandler fallback = nullptr);
// The last handler's result; 0 when there is none.
uint64_t CallHookWithContext(HOOK_ID id, HookHandlerWithContext fallback, void* context);
void CallHookWithArgs(HOOK_ID id, HookHandlerWithArgs fallback, void* pointer, size_t number);

// HOOK_CHECK_POST_PASSWORD: true when any handler says so. All of them run.
bool CallPasswordCheckHook();
// HOOK_MAP_KEY_ACTION, HOOK_MAP_MOUSE_ACTION and HOOK_GET_COLORS: the last handler's result.
KEY_ACTION CallKeyMapHook(const KEY_RECORD& key);
KEY_ACTION CallMouseMapHook(const MOUSE_EVENT* event);
EFI_STATUS CallColorSchemeHook(COLOR_SCHEME* colors);

// HOOK_POST_KEY_CHECK, in the form of a timer's notify function.
void RunPostKeyHook(EFI_EVENT event, void* context);
