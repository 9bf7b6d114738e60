// What the controls of a page's main frame share: a prompt column and a value column, the focus, the timed refresh,
// and the way a new value reaches the cache and the driver.
#pragma once

#include <span>
#include <string>

#include "engine/textui/drawing.h"
#include "engine/textui/ui_control.h"

class PageControl : public UI_CONTROL {
public:
    EFI_STATUS Initialize(const CONTROL_INFO& record, const COLOR_SCHEME& colors) override;
    // A hidden or greyed-out control refuses the focus.
    EFI_STATUS SetFocus(bool on) override;
    // The rows of the prompt.
    size_t GetHeight(const FRAME_INFO& frame) override;
    // EFI_UNSUPPORTED for a hidden control.
    EFI_STATUS Draw() override;

protected:
    virtual void DrawContent() = 0;

    std::u16string Prompt() const;
    size_t PromptWidth() const { return RoomLeft(gPromptColumnWidth, column); }
    size_t ValueColumn() const { return column + gPromptColumnWidth; }
    size_t ValueWidth() const { return RoomLeft(width, gPromptColumnWidth); }
    static size_t LinesOf(std::u16string_view text, size_t cells) { return WrapText(text, cells).size(); }

    // These three are for DrawContent, and grey when the control is.
    uint8_t Colored(uint8_t wantedForeground, uint8_t wantedBackground) const;
    uint8_t PromptAttribute() const;
    uint8_t ValueAttribute() const;
    // Cut on a control of one row, wrapped on a taller one.
    void DrawCell(size_t left, size_t cells, std::u16string_view text, uint8_t attribute) const;
    void DrawPrompt() const { DrawCell(column, PromptWidth(), Prompt(), PromptAttribute()); }

    // The action of the event. A click outside the control is none.
    KEY_ACTION ActionOf(const UI_INPUT& input) const;
    bool IsReadOnly() const { return (info.flags & CONTROL_FLAG_READ_ONLY) != 0; }
    bool HasCallback() const { return (info.flags & CONTROL_FLAG_CALLBACK) != 0; }

    // For a timer event: reads the value from storage when that is due and nothing on the page is being edited.
    EFI_STATUS RefreshValue();
    // Zeros for a question without storage.
    void ReadValue(void* value, size_t size, bool fromDefaults = false) const;
    uint64_t ReadNumber(bool fromDefaults = false) const;
    // Writes the value and gives the result of NotifyDriver.
    EFI_STATUS WriteBack(std::span<const uint8_t> value) const;
    EFI_STATUS WriteBackNumber(uint64_t value) const;
    // The question's CHANGING callback; EFI_SUCCESS when it has none.
    EFI_STATUS NotifyDriver() const;

    COLOR_SCHEME colors_{};
    RefreshCountdown refresh_;
    EFI_STRING_ID promptToken_ = 0;

private:
    bool greyed_ = false;
};

// Shows one of the driver's messages under the title "ERROR".
void ShowErrorBox(EFI_STRING_ID message);
