// What labels and icon texts share: a text in a box that shows the state's picture, and an icon beside it.
#pragma once

#include "gui/toolkit/controls/reactive_control.h"

class CCaptionedControl : public CReactiveControl {
public:
    CTextView* GetTextView() const { return text_; }

    void OnWidthChanged() override;
    void OnHeightChanged() override;
    void OnActiveLeafChanged() override;
    void SetProperties(PropertyList properties) override;
    CView* GetChildHost() override { return text_->GetView(); }

protected:
    explicit CCaptionedControl(CView* parent);

    bool HasIcon() const;
    bool IsIconBeside() const { return iconLayout_ == ICON_LAYOUT_BEFORE || iconLayout_ == ICON_LAYOUT_AFTER; }
    // For a box that follows its text: shows the text and makes the control as wide as text and icon.
    void ShowTextAndFit(std::u16string_view text);
    void PlaceIconBesideText();
    // The look's picture, else its background; the colour behind the text; the icon.
    void RefreshLooks(DISPLAY_STATE look, DISPLAY_STATE iconLook);

    static constexpr int32_t kIconGap = 5;

    CView* box_;
    CView* icon_;
    CTextView* text_;
    uint8_t iconLayout_ = ICON_LAYOUT_NONE;
    int32_t textWidth_ = 200;

private:
    void ApplyCaptionProperty(const PROPERTY_NODE& property);

    uint32_t textBackColor_ = 0;
    uint32_t focusTextBackColor_ = 0;
};
