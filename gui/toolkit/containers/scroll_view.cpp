#include "gui/toolkit/containers/scroll_view.h"

#include <algorithm>

#include "gui/toolkit/view_updates.h"
#include "platform/graphics/canvas.h"

CScrollView::CScrollView(CView* parent, SCROLL_ORIENTATION orientation)
    : CViewController(parent), orientation_(orientation), fling_(nullptr, orientation) {
    view_->SetClipChildren(true);
    view_->SetHitTestable(true);
    view_->SetNeedsRender(true);
    // Content that moves lays out the viewport, which this mask hears too.
    view_->Watch(VIEW_Y_CHANGED, [viewport = view_] { viewport->Invalidate(); });
}

void CScrollView::SetContent(CView* content) {
    content_ = fling_.drag.target = content;
    UpdateLimits();
    content->Watch(VIEW_WIDTH_CHANGED | VIEW_HEIGHT_CHANGED, [this] { OnContentResized(); });
}

void CScrollView::UpdateLimits() {
    if (!content_) return;
    fling_.drag.limits = {.minX = view_->GetWidth() - content_->GetWidth(),
                          .minY = view_->GetHeight() - content_->GetHeight(),
                          .maxX = 0,
                          .maxY = 0};
}

void CScrollView::OnContentResized() {
    UpdateLimits();
    // Content that shrinks while it is scrolled must not be left out of sight.
    const bool shrunk = content_->GetHeight() < std::exchange(contentHeight_, content_->GetHeight());
    if (shrunk && content_->GetY() < 0) UpdateY(content_, fling_.drag.limits.LimitY(content_->GetY()));
}

std::optional<SkIRect> CScrollView::Thumb() const {
    constexpr int32_t kFromRightEdge = 10, kWidth = 3, kShortestLength = 10;
    const int32_t visible = view_->GetHeight();
    if (orientation_ != SCROLL_VERTICAL || !content_ || visible <= 0) return std::nullopt;
    const int32_t total = content_->GetHeight();
    if (total <= visible) return std::nullopt;

    // Over a folder of thousands of files the proportional length would be a dot. Their products overflow 32 bits.
    const int64_t hidden = int64_t{total} - visible;
    const auto length =
        static_cast<int32_t>(std::max<int64_t>(visible - hidden * visible / total, std::min(kShortestLength, visible)));
    const auto top =
        static_cast<int32_t>(std::min<int64_t>(-(int64_t{content_->GetY()} * visible / total), visible - length));
    return SkIRect::MakeXYWH(view_->GetWidth() - kFromRightEdge, top, kWidth, length);
}

void CScrollView::Draw(SkCanvas& canvas) {
    const std::optional<SkIRect> thumb = Thumb();
    if (!thumb) return;
    SkPaint paint;
    paint.setColor(0xFFFFFFFF);
    canvas.drawRect(SkRect::Make(*thumb), paint);
}

void CScrollView::OnPointerDown(int32_t x, int32_t y, uint32_t /*flags*/, CView* hit) {
    // The press has usually bubbled up from an item, and is relative to that.
    if (hit) {
        x += view_->LocalXOf(hit);
        y += view_->LocalYOf(hit);
    }
    const std::optional<SkIRect> thumb = Thumb();
    fling_.drag.scrollBar = thumb && x > thumb->left && x <= thumb->right && y > thumb->top && y <= thumb->bottom;
    fling_.BeginDrag();
}

void CScrollView::OnPointerUp(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    // Releases bubble through the scroll views that never saw the press.
    if (fling_.drag.IsActive()) fling_.EndDrag();
    CViewController::OnPointerUp(x, y, flags, hit);
}

void CScrollView::OnNotify(uint32_t code) {
    switch (code) {
    case NOTIFY_ITEM_ORDER:
    case NOTIFY_KEY_LEFT:
    case NOTIFY_KEY_RIGHT:
    case NOTIFY_KEY_UP:
    case NOTIFY_KEY_DOWN:
    case NOTIFY_ENSURE_VISIBLE:
    case NOTIFY_KEY_TAB:
    case NOTIFY_KEY_PAGE_UP:
    case NOTIFY_KEY_PAGE_DOWN:
    case NOTIFY_KEY_HOME:
    case NOTIFY_KEY_END:
    case NOTIFY_CHILD_FOCUSED:
    case NOTIFY_CHILD_BLURRED: view_->NotifyParent(code); break;
    }
}
