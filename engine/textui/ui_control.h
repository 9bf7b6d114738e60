// A coloured rectangle of the text screen: the base of the controls and the popups.
#pragma once

#include "engine/core/conditions.h"
#include "engine/core/setup_records.h"
#include "engine/textui/text_layout.h"
#include "engine/textui/ui_object.h"

// Counts timer events until a control's value is due to be read again. A period of 0 is never due.
class RefreshCountdown {
public:
    void Start(uint8_t period) { period_ = left_ = period; }
    bool Tick() {
        if (left_ == 0 || --left_ != 0) return false;
        left_ = period_;
        return true;
    }

private:
    uint8_t period_ = 0;
    uint8_t left_ = 0;
};

class UI_CONTROL : public UI_OBJECT {
public:
    // Keeps a copy of the record. EFI_UNSUPPORTED when it has no opcode or is not active.
    virtual EFI_STATUS Initialize(const CONTROL_INFO& record, const COLOR_SCHEME& colors);
    // EFI_UNSUPPORTED when the control cannot take the focus.
    virtual EFI_STATUS SetFocus(bool) { return EFI_UNSUPPORTED; }
    // The rows that the control needs in that frame.
    virtual size_t GetHeight(const FRAME_INFO&) { return 1; }
    // Gives up whatever is being typed or chosen.
    virtual void CancelEditing() { editing = false; }

    void SetPosition(size_t newColumn, size_t newRow);
    void SetSize(size_t newWidth, size_t newHeight);
    // A 0 keeps that colour.
    void SetColors(uint8_t newForeground, uint8_t newBackground);

    uint8_t Attribute() const { return foreground | background; }
    bool Contains(const MOUSE_EVENT& mouse) const;
    // COND_NONE for a control that stands for nothing in a form.
    CONDITION_STATE ConditionState() const;
    // Drawn, if only greyed out.
    bool IsShown() const;

    CONTROL_INFO info{};
    size_t column = 0;
    size_t row = 0;
    size_t width = 0;
    size_t height = 0;
    uint8_t foreground = 0;
    uint8_t background = 0;  // already in the high nibble
    bool focus = false;
    bool editing = false;
    FRAME_KIND frameKind = FRAME_KIND_MAIN;
};

// The colours that HOOK_GET_COLORS gives.
COLOR_SCHEME TextColors();
