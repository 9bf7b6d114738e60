#include "engine/textui/browser/controls/edit_control.h"

#include <algorithm>

EFI_STATUS UI_EDIT_CONTROL::Initialize(const CONTROL_INFO& record, const COLOR_SCHEME& colors) {
    // Room for every digit of a number of that many bytes, and a sign.
    maxLength_ = std::max<size_t>(3 * GetQuestionWidth(record.question), 4);
    return PageControl::Initialize(record, colors);
}

void UI_EDIT_CONTROL::DrawContent() {
    const size_t cells = std::min(maxLength_, RoomLeft(ValueWidth(), 2));
    const uint8_t attribute =
        focus ? Colored(editing ? colors_.editForeground : colors_.focusForeground, colors_.editBackground)
              : ValueAttribute();
    DrawPrompt();
    DrawBlanks(ValueColumn(), row, cells, attribute);
    DrawString(ValueColumn(), row, CutToWidth(text_, ValueWidth()), attribute);
}

void UI_EDIT_CONTROL::StartTyping() {
    if (!editing) backup_ = text_;
    editing = true;
}

EFI_STATUS UI_EDIT_CONTROL::RestoreText() {
    if (!editing) return EFI_UNSUPPORTED;
    text_ = backup_;
    editing = false;
    return Draw();
}

EFI_STATUS UI_EDIT_CONTROL::HandleEditKey(KEY_ACTION action, const KEY_RECORD& key) {
    if (action == KEY_ACTION_UP || action == KEY_ACTION_DOWN || action == KEY_ACTION_ESCAPE) return RestoreText();
    if (action == KEY_ACTION_BACKSPACE) {
        if (text_.empty()) return EFI_UNSUPPORTED;
        StartTyping();
        text_.pop_back();
        return Draw();
    }
    if (key.scanCode != SCAN_NULL || (editing && text_.size() >= maxLength_)) return EFI_UNSUPPORTED;
    const bool replaces = !editing;
    StartTyping();
    if (replaces) text_.clear();
    text_ += key.character;
    return Draw();
}
