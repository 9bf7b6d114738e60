#include "engine/textui/popups/popup_edit.h"

#include <algorithm>

#include "engine/core/hooks.h"
#include "engine/textui/drawing.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/text_input.h"

void SecretText::Assign(std::u16string_view text) {
    WipeMemory(buffer_.data(), buffer_.size() * sizeof(char16_t));
    std::copy_n(text.begin(), std::min(text.size(), MaxLength()), buffer_.begin());
}

bool SecretText::Append(char16_t character) {
    const size_t length = View().size();
    if (length == MaxLength()) return false;
    buffer_[length] = character;
    return true;
}

void SecretText::RemoveLast() { buffer_[RoomLeft(View().size(), 1)] = 0; }

UI_POPUP_EDIT::UI_POPUP_EDIT(std::u16string_view prompt, size_t maxLength, bool masked)
    : UI_POPUP(Layout::kPromptInFrame), text_(maxLength), backup_(maxLength), masked_(masked) {
    title = prompt;
    const size_t wanted = std::max(DisplayWidth(title), maxLength) + 4;
    width = std::min(wanted, std::max<size_t>(RoomLeft(ScreenColumns(), 10), 4));
    const size_t titleRows = (wanted + width - 1) / width;
    textRows_ = maxLength / width + 1;
    height = titleRows + textRows_ + 1;
}

std::u16string UI_POPUP_EDIT::ShownText() const {
    return masked_ ? std::u16string(Text().size(), u'*') : std::u16string(Text());
}

EFI_STATUS UI_POPUP_EDIT::Draw() {
    UI_POPUP::Draw();
    const size_t inner = RoomLeft(width, 2);
    const size_t rows = std::min(textRows_, RoomLeft(height, 2));
    const size_t top = row + RoomLeft(height, rows + 1);
    const std::vector<std::u16string> lines = WrapText(ShownText(), inner);
    cursorColumn_ = column + 1;
    cursorRow_ = top;
    for (size_t i = 0; i < rows; ++i) {
        DrawBlanks(column + 1, top + i, inner, Attribute());
        if (i >= lines.size()) continue;
        DrawString(column + 1, top + i, lines[i], Attribute());
        cursorColumn_ = column + 1 + DisplayWidth(lines[i]);
        cursorRow_ = top + i;
    }
    return EFI_SUCCESS;
}

void UI_POPUP_EDIT::KeepBackup() {
    if (!changed_) backup_.Assign(Text());
    changed_ = true;
}

void UI_POPUP_EDIT::Type(const KEY_RECORD& key) {
    const bool isCharacter = key.character != CHAR_NULL && key.character != CHAR_CARRIAGE_RETURN;
    if (!isCharacter && IsLockOrModifierKey(key)) return;
    if (masked_ ? key.character >= u' ' && key.character <= u'~' : isCharacter) {
        KeepBackup();
        if (text_.Append(key.character)) return;
    }
    CallHook(HOOK_INPUT_REJECTED);
}

EFI_STATUS UI_POPUP_EDIT::HandleAction(UI_INPUT& input) {
    const INPUT_EVENT& event = input.event;
    if (event.kind != INPUT_KEY && event.kind != INPUT_MOUSE) return EFI_UNSUPPORTED;
    KEY_ACTION action = input.Action();
    if (event.kind == INPUT_MOUSE && !Contains(event.mouse) &&
        (action == KEY_ACTION_ENTER || action == KEY_ACTION_MOUSE_20))
        action = KEY_ACTION_ESCAPE;

    switch (action) {
    case KEY_ACTION_LEFT:
    case KEY_ACTION_RIGHT:
    case KEY_ACTION_UP:
    case KEY_ACTION_DOWN:
    case KEY_ACTION_TAB: break;
    case KEY_ACTION_ENTER:
        outcome_ = Outcome::kAccepted;
        changed_ = false;
        break;
    case KEY_ACTION_BACKSPACE:
        KeepBackup();
        text_.RemoveLast();
        break;
    case KEY_ACTION_ESCAPE:
        if (changed_) text_.Assign(backup_.View());
        outcome_ = Outcome::kCancelled;
        changed_ = false;
        break;
    default:
        if (event.kind == INPUT_KEY) Type(event.key);
    }
    return Draw();
}

bool UI_POPUP_EDIT::Run() {
    SaveScreenBehind();
    const ScopedTextInput input;
    const ScopedCursor cursor;
    outcome_ = Outcome::kOpen;
    RunModal(
        *input,
        [&] {
            HandleAction(*input);
            return outcome_ != Outcome::kOpen;
        },
        [&] { cursor.Place(cursorColumn_, cursorRow_, Attribute(), true); });
    input->ClearAction();
    return outcome_ == Outcome::kAccepted;
}
