#include "engine/textui/input.h"

#include "engine/core/hooks.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/scoped_event.h"
#include "platform/runtime/services.h"

UI_INPUT* gTextInput = nullptr;

namespace {

constexpr uint64_t kTickPeriod = 100 * kTimerUnitsPerMillisecond;
constexpr size_t kPollPauseMicroseconds = 10'000;

}  // namespace

UI_INPUT::UI_INPUT() {
    const auto tick = [](EFI_EVENT, void* context) {
        auto* input = static_cast<UI_INPUT*>(context);
        input->ticks_ = input->ticks_ + 1;
    };
    CreateTimer(&timer_, tick, this, TimerPeriodic, kTickPeriod, TPL_CALLBACK);
}

UI_INPUT::~UI_INPUT() {
    CloseTimer(&timer_);
    // The last key may belong to a password.
    WipeMemory(&event, sizeof(event));
}

EFI_STATUS UI_INPUT::GetAction() {
    if (event.kind != INPUT_NONE) return EFI_SUCCESS;
    if (ticks_ != 0) {
        event.kind = INPUT_TIMER;
        event.ticks = ticks_;
        ticks_ = 0;
        return EFI_SUCCESS;
    }
    KEY_RECORD key{};
    if (EFI_ERROR(ReadKeyWithTimeout(&key))) return EFI_UNSUPPORTED;
    event.kind = INPUT_KEY;
    event.key = key;
    return EFI_SUCCESS;
}

KEY_ACTION UI_INPUT::Action() const {
    if (event.kind == INPUT_KEY) return CallKeyMapHook(event.key);
    return event.kind == INPUT_MOUSE ? CallMouseMapHook(&event.mouse) : KEY_ACTION_NONE;
}

ScopedTextInput::ScopedTextInput() {
    if (gTextInput == nullptr) gTextInput = &own_.emplace();
    input_ = gTextInput;
}

ScopedTextInput::~ScopedTextInput() {
    if (own_) gTextInput = nullptr;
}

EFI_STATUS ReadKeyWithTimeout(KEY_RECORD* key, uint64_t timeout) {
    KeyCodeInputProtocol* keyboard;
    if (const EFI_STATUS status = HandleProtocol(gST->ConsoleInHandle, &keyboard); EFI_ERROR(status)) return status;

    bool waited = false;
    if (timeout != 0) {
        const ScopedEvent timer = ScopedEvent::Timer(timeout);
        EFI_EVENT events[] = {keyboard->WaitForKey, timer.Get()};
        size_t signalled = 0;
        // Waiting is refused above TPL_APPLICATION, where popups run too: the keyboard is then polled.
        waited = timer && !EFI_ERROR(gBS->WaitForEvent(std::size(events), events, &signalled));
        if (waited && signalled != 0) return EFI_NOT_READY;
    }

    const EFI_STATUS status = ReadWholeKey(keyboard, key);
    if (EFI_ERROR(status)) {
        if (timeout != 0 && !waited) gBS->Stall(kPollPauseMicroseconds);
        return status;
    }
    for (KEY_RECORD dropped{}; !EFI_ERROR(ReadWholeKey(keyboard, &dropped));) {
    }
    return status;
}

KEY_RECORD WaitForKeyStroke() {
    KEY_RECORD key{};
    while (true) {
        if (auto* keyboard = HandleProtocol<KeyCodeInputProtocol>(gST->ConsoleInHandle)) {
            if (!EFI_ERROR(ReadWholeKey(keyboard, &key))) return key;
        } else if (EFI_INPUT_KEY plain{}; gST->ConIn && !EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &plain))) {
            return {.scanCode = plain.ScanCode, .character = plain.UnicodeChar};
        }
    }
}

bool IsLockOrModifierKey(const KEY_RECORD& key) {
    constexpr uint32_t kCapsLock = 31;
    constexpr uint32_t kNumLock = 85;
    constexpr uint32_t kScrollLock = 103;
    return key.physicalKey == kCapsLock || key.physicalKey == kNumLock || key.physicalKey == kScrollLock ||
           (key.scanCode == 0 && key.character == 0);
}
