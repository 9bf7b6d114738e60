// A line or a paragraph that shows the bound value and takes its size.
#pragma once

#include "gui/toolkit/controls/reactive_control.h"

class CTextItem : public CReactiveControl {
public:
    explicit CTextItem(CView* parent);

    CTextView* GetTextView() const { return text_; }

    void OnClick(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnWidthChanged() override;
    void OnHeightChanged() override;
    void SetProperties(PropertyList properties) override;
    void BindValue(ValueBytes value, uint32_t option = 0) override;
    CView* GetChildHost() override { return text_->GetView(); }
    void Refresh() override;

protected:
    CTextView* text_;

private:
    int32_t minimumHeight_ = 0;
};
