// Stacks a tree node's caption and items, indented past the node's icon.
#pragma once

#include "gui/toolkit/layout_gaps.h"
#include "gui/toolkit/layouts/item_layout.h"

class CTreeLayout final : public CItemLayout {
public:
    // On a 1024-wide screen; the icon and its click zone grow with the screen, so the indent does too.
    static constexpr int32_t kIndent = 20;
    static int32_t Indent();

    int32_t ContentHeight() const { return contentHeight_; }

    LAYOUT_GAPS gaps;

private:
    void PlaceItems(CView* view) override;

    int32_t contentHeight_ = 0;
};
