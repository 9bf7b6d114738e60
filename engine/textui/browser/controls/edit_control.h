// A control whose value is typed in place, into a field of one row. `editing` is set while it is being typed.
#pragma once

#include "engine/textui/browser/controls/page_control.h"

class UI_EDIT_CONTROL : public PageControl {
public:
    EFI_STATUS Initialize(const CONTROL_INFO& record, const COLOR_SCHEME& colors) override;

protected:
    void DrawContent() override;
    // Backspace, a character, or a key that gives the typing up.
    EFI_STATUS HandleEditKey(KEY_ACTION action, const KEY_RECORD& key);
    // Brings back the text from before the typing.
    EFI_STATUS RestoreText();

    std::u16string text_;

private:
    void StartTyping();

    std::u16string backup_;
    size_t maxLength_ = 0;
};
