// A row of the favourites: a text with an icon, and an indicator at its right end that removes it.
#pragma once

#include "gui/toolkit/controls/captioned_control.h"

// The value of an icon text's activation.
enum ICON_TEXT_COMMAND : uint32_t { ICON_TEXT_REMOVE = 0, ICON_TEXT_GO_TO = 3 };

class CIconText final : public CCaptionedControl {
public:
    explicit CIconText(CView* parent) : CCaptionedControl(parent), indicator_(new CView(innerView_)) {}

    void OnClick(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnThirdButton(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnPointerEnter(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnPointerLeave(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    bool OnKeyAction(uint32_t action) override;
    void OnBlur() override;
    void OnActivate() override;
    void SetProperties(PropertyList properties) override;
    void BindValue(ValueBytes value, uint32_t option = 0) override;
    void Refresh() override;

private:
    bool IsInIndicatorStrip(int32_t x, int32_t y) const;
    bool IsOverIndicator(int32_t x, int32_t y) const;
    void RefreshIndicator(bool shown);

    CView* indicator_;
    uint16_t indicatorIcon_ = 0;
    uint16_t indicatorHoverIcon_ = 0;
    bool overIndicator_ = false;
};
