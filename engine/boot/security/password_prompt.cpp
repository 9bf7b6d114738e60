#include "engine/boot/security/password_prompt.h"

#include <algorithm>

#include "engine/boot/boot_ui_services.h"
#include "engine/boot/post/post_keys.h"
#include "engine/boot/post/post_screen.h"
#include "engine/core/hii_strings.h"
#include "engine/core/hooks.h"
#include "engine/textui/drawing.h"
#include "engine/textui/input.h"
#include "engine/textui/screen_buffer.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/setup_ui_override.h"

namespace {

constexpr uint8_t kBoxAttribute = EFI_WHITE | EFI_BACKGROUND_BLUE;
constexpr uint8_t kFieldAttribute = EFI_BLUE | EFI_BACKGROUND_LIGHTGRAY;

void DropWaitingKeys() {
    if (gST->ConIn) gST->ConIn->Reset(gST->ConIn, false);
}

void PrepareScreen() {
    SwitchConsoleToText();
    NegotiateTextMode(TextModeRule::kExact);
    ClearGraphicsScreen();
    // That wiped what the console showed, an earlier box included.
    ForgetShadowScreen();
    FlushScreen();
}

void DrawField(TextPosition at, size_t width, size_t typed) {
    DrawString(at.column, at.row, std::u16string(typed, u'*').append(width - typed, u' '), kFieldAttribute);
    ShowCursorAt(at.row, at.column + std::min(typed, width - 1));
}

}  // namespace

TextPosition DrawPasswordBox(EFI_STRING_ID titleId, size_t width) {
    if (const auto* provider = LocateSetupUiOverride()) {
        TextPosition at{};
        provider->DrawPasswordBox(titleId, width, &at.column, &at.row);
        return at;
    }
    PrepareScreen();

    const std::u16string title = titleId == kNoString ? u"" : SetupText(titleId);
    const size_t room = ScreenColumns() - 2;
    const size_t wanted = std::max(width + 4, title.empty() ? 0 : DisplayWidth(title) + 6);
    const size_t lines = (wanted + room - 1) / room;
    const size_t boxWidth = std::min(wanted, room);
    const size_t top = RoomLeft(ScreenRows(), 5) / 2;
    const size_t left = (room - boxWidth) / 2;

    DrawWindow(left, top, boxWidth, lines + 4, kBoxAttribute, /*framed=*/true, /*shadowed=*/false);
    DrawTextLines(left + 2, top, boxWidth - 3, lines, title, kKeepAttribute);
    AddDirtyRows(top, top + lines + 3);
    FlushScreen();
    return {(ScreenColumns() - boxWidth) / 2 + 1, top + lines + 1};
}

EFI_STATUS ReadPasswordText(std::span<char16_t> text, TextPosition at) {
    const size_t maxLength = text.size() - 1;
    std::ranges::fill(text, 0);
    if (const auto* provider = LocateSetupUiOverride()) {
        return provider->ReadPasswordText(text.data(), maxLength, at.column, at.row, 0);
    }

    size_t length = 0;
    while (true) {
        DrawField(at, maxLength, length);
        const KEY_RECORD key = WaitForKeyStroke();
        if (key.character == CHAR_CARRIAGE_RETURN) {
            DropWaitingKeys();
            return EFI_SUCCESS;
        }
        if (key.character == 0 && key.scanCode == SCAN_ESC) {
            DropWaitingKeys();
            std::ranges::fill(text, 0);
            return EFI_ABORTED;
        }
        if (key.character == 0 && key.scanCode == SCAN_NULL) CallHook(HOOK_INPUT_REJECTED);
        if (key.character == CHAR_BACKSPACE && length > 0) text[--length] = 0;
        if (key.character >= u' ' && key.character <= u'~' && length < maxLength) text[length++] = key.character;
    }
}

void ShowPasswordMessage(size_t width, EFI_STRING_ID messageId, TextPosition at, AfterMessage after) {
    const bool wait = after == AfterMessage::kWaitForEnter;
    if (const auto* provider = LocateSetupUiOverride()) {
        provider->ShowPasswordMessage(width, messageId, at.column, at.row, wait);
        return;
    }
    const std::u16string message = SetupText(messageId);
    FillRectangle(at.column, at.row, width, 1, kBoxAttribute);
    DrawString(at.column, at.row, message, kKeepAttribute);
    AddDirtyRows(RoomLeft(at.row, 2), at.row + 2);
    FlushScreen();
    if (!wait) return;
    while (WaitForKeyStroke().character != CHAR_CARRIAGE_RETURN) continue;
    DrawString(at.column, at.row, std::u16string(DisplayWidth(message), u' '), kKeepAttribute);
}

size_t WidthForMessage(EFI_STRING_ID message, size_t least) {
    return std::max(least, DisplayWidth(SetupText(message)));
}

void SettleKeysBeforePrompt() {
    PollPostKeyHook();
    DropWaitingKeys();
}
