// The general text control: buttons, tabs and links, with a picture, an icon and colours for every state.
#pragma once

#include "gui/toolkit/controls/captioned_control.h"

class CLabel final : public CCaptionedControl {
public:
    explicit CLabel(CView* parent) : CCaptionedControl(parent) {}

    // Shows a text that is no bound value.
    void SetText(std::u16string_view text);

    void OnClick(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnPointerEnter(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnPointerLeave(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    bool OnKeyAction(uint32_t action) override { return ActivateOnEnter(action); }
    void OnFocus() override;
    void OnBlur() override;
    void OnActivate() override;
    void SetProperties(PropertyList properties) override;
    void BindValue(ValueBytes value, uint32_t option = 0) override;
    void Refresh() override;

private:
    void ShowTextUnderIcon(std::u16string_view text);
    void ShowTextBesideIcon(std::u16string_view text);
    void GrowToText();
    void ReportActivate();
    void ReportPointerLeft();

    bool activateOnFocus_ = false;
    bool reportWhenNotFocusable_ = false;
    bool reportHover_ = false;
};
