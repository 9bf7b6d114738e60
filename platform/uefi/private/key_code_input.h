// The firmware's extended keyboard protocol, found on the console-in handle, and its key record.
#pragma once

#include "platform/uefi/uefi.h"

struct KEY_RECORD {
    uint16_t scanCode;
    char16_t character;
    uint32_t shiftState;   // As in Simple Text Input Ex.
    uint8_t toggleState;   // As in Simple Text Input Ex.
    uint32_t physicalKey;  // Its place on the keyboard, in the numbering of EFI_KEY.
    uint32_t providerData;

    // A keyboard that exposes partial keys also reports a modifier that is pressed on its own.
    constexpr bool IsPartial() const {
        constexpr uint8_t kPartialKeysExposed = 0x40;
        return (toggleState & kPartialKeysExposed) != 0 && scanCode == 0 && character == 0;
    }
};
static_assert(sizeof(KEY_RECORD) == 20);

struct KeyCodeInputProtocol {
    static constexpr EFI_GUID kGuid = "0ADFB62D-FF74-484C-8944-F85C4BEA87A8"_guid;

    EFI_STATUS (*Reset)(KeyCodeInputProtocol* self, bool extendedVerification);
    // EFI_NOT_READY when no key is waiting.
    EFI_STATUS (*ReadKey)(KeyCodeInputProtocol* self, KEY_RECORD* key);
    EFI_EVENT WaitForKey;
};

// Reads one key; a partial key counts as EFI_NOT_READY.
inline EFI_STATUS ReadWholeKey(KeyCodeInputProtocol* input, KEY_RECORD* key) {
    const EFI_STATUS status = input->ReadKey(input, key);
    return !EFI_ERROR(status) && key->IsPartial() ? EFI_NOT_READY : status;
}
