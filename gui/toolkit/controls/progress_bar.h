// A bar that is filled in proportion to the bound 32-bit value.
#pragma once

#include "gui/toolkit/control.h"

class CProgressBar final : public CControl {
public:
    explicit CProgressBar(CView* parent);

    void OnWidthChanged() override;
    void OnHeightChanged() override;
    void SetProperties(PropertyList properties) override;
    // A maximum of 0 stands for 100.
    void BindValue(ValueBytes value, uint32_t maximum = 0) override;
    void SetState(uint32_t state) override;

private:
    CView* bar_;
};
