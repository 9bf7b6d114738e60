// A picture with the bound text over it.
#pragma once

#include "gui/toolkit/controls/image_control.h"

class CTitledImageButton final : public CImageControl {
public:
    explicit CTitledImageButton(CView* parent);

    void SetProperties(PropertyList properties) override;
    // The value is a text, whatever its type code says.
    void BindValue(ValueBytes value, uint32_t option = 0) override;

private:
    static constexpr int32_t kCentred = -1;

    CTextView* title_;
    int32_t titleX_ = kCentred;
    int32_t titleY_ = kCentred;
};
