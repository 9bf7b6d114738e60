// The base of the controls whose looks follow the pointer, the focus and their state.
#pragma once

#include "gui/toolkit/control.h"
#include "gui/toolkit/properties.h"
#include "gui/toolkit/text_view.h"

class CReactiveControl : public CControl {
public:
    void OnPointerEnter(int32_t x, int32_t y, uint32_t flags, CView* hit) override { HoverEnter(x, y, flags, hit); }
    void OnPointerLeave(int32_t x, int32_t y, uint32_t flags, CView* hit) override { HoverLeave(x, y, flags, hit); }
    void OnFocus() override;
    void OnBlur() override;
    void SetState(uint32_t state) override { SetStateAndRefresh(state); }

protected:
    static constexpr uint32_t kWhite = 0xFFFFFFFF;
    static constexpr uint32_t kDefaultTextColor = 0xFF404040;
    static constexpr int32_t kDefaultFontSize = 20;

    explicit CReactiveControl(CView* parent) : CControl(parent) {}

    // Disabled or hidden: the pointer is ignored.
    bool IsInert() const { return state_ == CONTROL_STATE_DISABLED || state_ == CONTROL_STATE_HIDDEN; }
    // The display state, with a dimmed control counted as disabled.
    DISPLAY_STATE GetLook() const { return dimmed ? LOOK_DISABLED : GetDisplayState(); }
    // False when the event is ignored.
    bool HoverEnter(int32_t x, int32_t y, uint32_t flags, CView* hit);
    bool HoverLeave(int32_t x, int32_t y, uint32_t flags, CView* hit);
    bool ActivateOnEnter(uint32_t action);
    void ActivateOnClick();
    void ReportNumber(uint32_t code, uint32_t number) { Report(code, &number); }

    // The size is in pixels of a 768-line screen.
    static CTextView* CreateTextView(CView* parent, int32_t size, uint32_t color);
    static void MakeSingleLine(CTextView* text);
    // Hands on the control's font and size, where it has them.
    void ApplyFont(CTextView* text) const;
    // The text properties that belong to the text view itself: alignment, x and right inset.
    static void ApplyTextProperty(CTextView* text, const PROPERTY_NODE& property);
    // Nothing without a value, or for a type that has no text.
    std::optional<std::u16string> FormatBoundValue(uint8_t displayFlags = DISPLAY_SIGNED) const;
    // Sizes the control around the text in the dimensions that the text sizes itself. An empty text takes no room.
    void FitAroundText(const CTextView* text, int32_t minimumHeight = 0);
    // The background for the look: one of 0 is applied only in the normal look.
    void RefreshBackColor(DISPLAY_STATE look);
    // The focused background, or a faint copy of it for a control that is only selected.
    uint32_t SelectionBackColor() const;
};
