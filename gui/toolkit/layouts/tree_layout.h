// Stacks a tree node's caption and items, indented past the node's icon.
#pragma once

#include "gui/toolkit/layout_gaps.h"
#include "gui/toolkit/layouts/item_layout.h"

class CTreeLayout final : public CItemLayout {
public:
    static constexpr int32_t kIndent = 20;

    int32_t ContentHeight() const { return contentHeight_; }

    LAYOUT_GAPS gaps;

private:
    void PlaceItems(CView* view) override;

    int32_t contentHeight_ = 0;
};
