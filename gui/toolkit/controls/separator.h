// A horizontal line across the middle of the control.
#pragma once

#include "gui/toolkit/control.h"

class CSeparator final : public CControl {
public:
    explicit CSeparator(CView* parent);

    void OnWidthChanged() override;
    void OnHeightChanged() override;
    void SetProperties(PropertyList properties) override;
    CView* GetChildHost() override { return line_; }

private:
    CView* line_;
};
