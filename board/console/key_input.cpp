#include "board/console/key_input.h"

#include <string>
#include <utility>

#include "platform/runtime/services.h"
#include "platform/uefi/private/key_code_input.h"

namespace {

// The firmware's own keyboard, from which all keys come.
EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* gKeyboard;

char16_t gInjected;

bool gLocked;
std::u16string gPassword;
std::u16string gTyped;

void OfferToLock(char16_t character) {
    if (character == CHAR_CARRIAGE_RETURN) {
        gLocked = gTyped != gPassword;
        gTyped.clear();
    } else if (character != 0 && gTyped.size() <= gPassword.size()) {
        gTyped += character;
    }
}

EFI_STATUS TakeKey(EFI_KEY_DATA* key) {
    if (gInjected == 0) return gKeyboard->ReadKeyStrokeEx(gKeyboard, key);
    *key = {};
    key->Key.UnicodeChar = std::exchange(gInjected, 0);
    return EFI_SUCCESS;
}

EFI_STATUS NextKey(EFI_KEY_DATA* key) {
    for (;;) {
        const EFI_STATUS status = TakeKey(key);
        if (EFI_ERROR(status)) {
            // A key swallowed by the lock must not show through a failed read.
            *key = {};
            return status;
        }
        if (!gLocked) return status;
        OfferToLock(key->Key.UnicodeChar);
    }
}

template <typename Protocol>
EFI_STATUS Reset(Protocol*, bool extendedVerification) {
    return gKeyboard->Reset(gKeyboard, extendedVerification);
}

EFI_STATUS ReadKeyStroke(EFI_SIMPLE_TEXT_INPUT_PROTOCOL*, EFI_INPUT_KEY* key) {
    EFI_KEY_DATA data{};
    const EFI_STATUS status = NextKey(&data);
    *key = data.Key;
    return status;
}

EFI_STATUS ReadKeyRecord(KeyCodeInputProtocol*, KEY_RECORD* key) {
    EFI_KEY_DATA data{};
    const EFI_STATUS status = NextKey(&data);
    *key = {data.Key.ScanCode, data.Key.UnicodeChar, data.KeyState.KeyShiftState, data.KeyState.KeyToggleState};
    return status;
}

EFI_SIMPLE_TEXT_INPUT_PROTOCOL gTextInput = {Reset, ReadKeyStroke};
KeyCodeInputProtocol gKeyCodeInput = {Reset, ReadKeyRecord};
EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL gTextInputEx = {
    .Reset = Reset,
    .ReadKeyStrokeEx = [](auto*, EFI_KEY_DATA* key) { return NextKey(key); },
    .SetState = [](auto*, const EFI_KEY_TOGGLE_STATE* state) { return gKeyboard->SetState(gKeyboard, state); },
    .RegisterKeyNotify =
        [](auto*, const EFI_KEY_DATA* key, EFI_KEY_NOTIFY_FUNCTION notify, void** registration) {
            return gKeyboard->RegisterKeyNotify(gKeyboard, key, notify, registration);
        },
    .UnregisterKeyNotify = [](auto*,
                              void* registration) { return gKeyboard->UnregisterKeyNotify(gKeyboard, registration); },
};

}  // namespace

void InstallKeyInput() {
    EFI_HANDLE input = gST->ConsoleInHandle;
    EFI_HANDLE output = gST->ConsoleOutHandle;
    if (!input || EFI_ERROR(HandleProtocol(input, &gKeyboard))) return;
    gTextInput.WaitForKey = gTextInputEx.WaitForKeyEx = gKeyCodeInput.WaitForKey = gKeyboard->WaitForKeyEx;

    gST->ConIn = &gTextInput;
    SealTable(gST->Hdr);
    InstallProtocol(&gKeyCodeInput, &input);
    // The setup driver looks for the keyboard on the console-out handle once POST has begun.
    if (!output || output == input) return;
    InstallProtocol(&gKeyCodeInput, &output);
    InstallProtocol(&gTextInputEx, &output);
    InstallProtocol(&gTextInput, &output);
}

void InjectKey(char16_t character) { gInjected = character; }

void LockKeyInput(const char16_t* password) {
    gPassword = password;
    gTyped.clear();
    gLocked = !gPassword.empty();
}

bool IsKeyInputLocked() { return gLocked; }
