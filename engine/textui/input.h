// The event source of the text popups and pages: keys, and ticks of a tenth of a second.
#pragma once

#include <optional>

#include "engine/boot/key_actions.h"
#include "engine/textui/timer.h"
#include "platform/uefi/private/key_code_input.h"
#include "platform/uefi/uefi.h"

enum INPUT_KIND : uint16_t { INPUT_NONE = 0, INPUT_KEY = 1, INPUT_TIMER = 2, INPUT_MOUSE = 3 };

struct INPUT_EVENT {
    INPUT_KIND kind = INPUT_NONE;
    KEY_RECORD key{};
    uint32_t ticks = 0;
    MOUSE_EVENT mouse{};
};

class UI_INPUT {
public:
    // Starts the tick timer. Without one, keys still arrive.
    UI_INPUT();
    UI_INPUT(const UI_INPUT&) = delete;
    UI_INPUT& operator=(const UI_INPUT&) = delete;
    ~UI_INPUT();

    // Makes an event pending unless one is: the ticks so far, else a key. EFI_UNSUPPORTED when 50 ms bring none.
    EFI_STATUS GetAction();
    void ClearAction() { event = {}; }
    // The action of the pending key or mouse event.
    KEY_ACTION Action() const;

    INPUT_EVENT event;

private:
    volatile uint32_t ticks_ = 0;
    EFI_EVENT timer_ = nullptr;
};

// The source that popups read: the text application's, or that of the outermost running popup; else null.
extern UI_INPUT* gTextInput;

// Makes sure that gTextInput exists for as long as a popup runs.
class ScopedTextInput {
public:
    ScopedTextInput();
    ~ScopedTextInput();

    UI_INPUT& operator*() const { return *input_; }
    UI_INPUT* operator->() const { return input_; }

private:
    std::optional<UI_INPUT> own_;
    UI_INPUT* input_;
};

// How long a popup waits for a key before it looks at its timers again.
inline constexpr uint64_t kKeyTimeout = 50 * kTimerUnitsPerMillisecond;

// Waits at most `timeout` (0: not at all) for a key of the console's key-code protocol, and drops the keys queued
// behind it, so that a held key does not repeat into whatever comes next.
EFI_STATUS ReadKeyWithTimeout(KEY_RECORD* key, uint64_t timeout = kKeyTimeout);
// Waits for a key however long it takes: of the key-code protocol, or else of the console input. It polls, so that it
// serves inside a notification too, where no event can be waited for. The keys queued behind it stay: they are typed.
KEY_RECORD WaitForKeyStroke();
// True for a lock key, and for a record that only reports a change of the shift state.
bool IsLockOrModifierKey(const KEY_RECORD& key);
