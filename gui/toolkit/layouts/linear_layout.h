// Stacks the visible children of a view along one axis.
#pragma once

#include "gui/toolkit/control.h"
#include "gui/toolkit/layouts/item_layout.h"

class CLinearLayout final : public CItemLayout {
public:
    explicit CLinearLayout(SCROLL_AXIS stackingAxis) : axis(stackingAxis) {}

    SCROLL_AXIS axis;
    int32_t start = 0;
    int32_t spacing = 0;

private:
    void PlaceItems(CView* view) override;
};
