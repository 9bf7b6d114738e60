// One text, wrapped and justified in a rectangle: a message, a subtitle or a help text.
#pragma once

#include <string>

#include "engine/textui/drawing.h"
#include "engine/textui/ui_control.h"

class UI_TEXT_BLOCK final : public UI_CONTROL {
public:
    // For a subtitle of a form.
    EFI_STATUS Initialize(const CONTROL_INFO& record, const COLOR_SCHEME& colors) override;
    // A string that is read anew for every drawing, or a fixed text.
    void SetString(EFI_HII_HANDLE handle, EFI_STRING_ID token);
    void SetText(std::u16string&& text);
    // EFI_INVALID_PARAMETER for a value that is no Justification.
    EFI_STATUS SetJustify(uint8_t justification);

    size_t LineCount() const;
    size_t GetHeight(const FRAME_INFO& frame) override;
    EFI_STATUS Draw() override;
    // In the help frame, 'k' and 'm' scroll a long text; the keys stay on offer to the other controls.
    EFI_STATUS HandleAction(UI_INPUT& input) override;

private:
    // The fixed text where it lies, or the string, fetched into `fetched`.
    std::u16string_view Text(std::u16string& fetched) const;

    EFI_STRING_ID token_ = 0;
    std::u16string fixedText_;
    Justification justification_ = JUSTIFY_LEFT;
    size_t firstLine_ = 0;
    RefreshCountdown refresh_;
};
