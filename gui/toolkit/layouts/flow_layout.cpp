/*
 * Places items by trial: each starts in its corner and jumps past whatever it overlaps until it
 * stands free, then becomes an obstacle for the items after it. The obstacle list is rebuilt on
 * each layout, and the height of the content is measured last, from the final positions.
 */
#include "gui/toolkit/layouts/flow_layout.h"

#include <algorithm>

#include "gui/toolkit/view_updates.h"

namespace {

constexpr int32_t kRightMargin = 10;
constexpr int32_t kRightAlignedSpacing = 15;

SkIRect RectAt(const CView* item, int32_t x, int32_t y) {
    return SkIRect::MakeXYWH(x, y, item->GetWidth(), item->GetHeight());
}

}  // namespace

void CFlowLayout::PlaceItems(CView* view) {
    const auto nth = [this](size_t index) { return items_[rightAligned ? items_.size() - 1 - index : index]; };
    obstacles_.clear();
    // All exempt items are entered before any other is placed, so an item also flows around exempt
    // ones that come later in the order.
    for (size_t index = 0; index < items_.size(); ++index) {
        const CView* item = nth(index);
        if (item->GetLayoutExempt()) obstacles_.push_back(RectAt(item, item->GetX(), item->GetY()));
    }
    for (size_t index = 0; index < items_.size(); ++index) {
        // Hidden items are placed as well and take up room.
        if (!nth(index)->GetLayoutExempt()) Place(view, nth(index));
    }
    contentHeight_ = MeasureContent();
}

void CFlowLayout::Place(const CView* view, CView* item) {
    const int32_t width = item->GetWidth();
    int32_t x = rightAligned ? view->GetWidth() - width - kRightMargin : gaps.marginX;
    int32_t y = rightAligned ? view->GetHeight() - item->GetHeight() : gaps.marginY;
    // With a negative spacing the item would never get clear of the obstacle.
    while (const SkIRect* obstacle = FindObstacle(RectAt(item, x, y))) {
        // In a view 200 wide with a spacing of 5, an item 100 wide that meets an obstacle ending
        // at 110 tries x 115. It would end at 215, so it moves below that obstacle instead.
        x = rightAligned ? obstacle->left - width - kRightAlignedSpacing : obstacle->right + std::max(gaps.spacingX, 0);
        if (rightAligned ? x < 0 : x + width > view->GetWidth()) {
            x = gaps.marginX;
            y = obstacle->bottom + std::max(gaps.spacingY, 0);
        }
    }
    UpdatePosition(item, x, y);
    obstacles_.push_back(RectAt(item, x, y));
}

// The result points into obstacles_, so it is valid only until the next item is added there.
const SkIRect* CFlowLayout::FindObstacle(const SkIRect& candidate) const {
    for (const SkIRect& obstacle : obstacles_) {
        if (!obstacle.clippedTo(candidate).isEmpty()) return &obstacle;
    }
    return nullptr;
}

// Only the items before the first hidden one count.
int32_t CFlowLayout::MeasureContent() const {
    if (items_.empty() || !items_.front()->IsVisible()) return 0;
    int32_t top = items_.front()->GetY();
    int32_t bottom = top;
    for (const CView* item : items_) {
        if (!item->IsVisible()) break;
        top = std::min(top, item->GetY());
        bottom = std::max(bottom, item->GetY() + item->GetHeight());
    }
    // Items from y 8 to 113 with a marginY of 8 give 121. Without any height between them the
    // result is 0, with no margins.
    return bottom == top ? 0 : bottom - top + 2 * gaps.marginY;
}
