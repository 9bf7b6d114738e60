// Places children one after another in rows, around those that are exempt from layout.
#pragma once

#include "gui/toolkit/layout_gaps.h"
#include "gui/toolkit/layouts/item_layout.h"
#include "platform/graphics/geometry.h"

class CFlowLayout final : public CItemLayout {
public:
    int32_t ContentHeight() const { return contentHeight_; }

    LAYOUT_GAPS gaps;
    // From the bottom-right corner leftwards, last child first.
    bool rightAligned = false;

private:
    void PlaceItems(CView* view) override;
    void Place(const CView* view, CView* item);
    const SkIRect* FindObstacle(const SkIRect& candidate) const;
    int32_t MeasureContent() const;

    std::vector<SkIRect> obstacles_;
    int32_t contentHeight_ = 0;
};
