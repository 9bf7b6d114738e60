#include "gui/toolkit/compositor.h"

#include "gui/toolkit/screen_buffer.h"
#include "gui/toolkit/view.h"

namespace {

// What the view can paint: its bounds with their overhang, upright and rotated.
SkRect PaintedArea(const CView& view) {
    SkRect area = view.GetBounds();
    if (view.GetOverhang()) {
        const auto overhang = static_cast<float>(view.GetOverhangWidth());
        area.outset(overhang, overhang);
    }
    if (view.GetRotation() != 0) {
        SkMatrix rotation;
        rotation.setRotate(static_cast<float>(view.GetRotation()),
                           static_cast<float>(view.GetAbsX() + view.GetPivotX()),
                           static_cast<float>(view.GetAbsY() + view.GetPivotY()));
        const SkRect box = rotation.mapRect(area);
        const SkIRect whole{static_cast<int32_t>(box.left), static_cast<int32_t>(box.top),
                            static_cast<int32_t>(box.right), static_cast<int32_t>(box.bottom)};
        area.join(SkRect::Make(whole.grownBy(1)));
    }
    return area;
}

// Narrows the area to what the view's ancestors let through. False when nothing of it shows.
bool ClipToAncestors(const CView& view, SkRect& area) {
    if (!view.IsVisible()) return false;
    for (const CView* ancestor = view.GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        if (!ancestor->IsVisible()) return false;
        if (ancestor->GetRotation() != 0) area.join(PaintedArea(*ancestor));
        if (ancestor->GetClipChildren() && !area.intersect(ancestor->GetBounds())) return false;
    }
    return true;
}

}  // namespace

CCompositor& CCompositor::Instance() {
    static CCompositor* instance = new CCompositor;
    return *instance;
}

CCompositor::CCompositor() {
    CEventManager::Instance().AddListener(this, GUI_EVENT_RENDER, 0);
    CEventManager::Instance().AddListener(this, GUI_EVENT_FLUSH, 1);
}

bool CCompositor::SetRootView(CView* root) {
    dirtyCount_ = 0;
    backBuffer_.reset();
    if (root) backBuffer_ = CreateSurface(root->GetWidth(), root->GetHeight());
    rootView_ = backBuffer_ ? root : nullptr;
    if (!rootView_) return false;
    screenRect_ = root->GetBounds();
    RequestRender();
    return true;
}

void CCompositor::ForgetSubtree(const CView* view) {
    if (rootView_ == view) SetRootView(nullptr);
    for (CView** reference : {&cursorView, &tooltipView, &keyFallbackView}) {
        if (view->Contains(*reference)) *reference = nullptr;
    }
}

void CCompositor::Invalidate(CView* view) {
    view->MarkDirty();
    RequestRender();
}

void CCompositor::RequestRender() {
    if (!std::exchange(renderRequested_, true)) CEventManager::Instance().renderRequest = true;
}

void CCompositor::AddDirtyRect(const CView* view) {
    if (!rootView_) return;
    // While a page is built or moved the whole screen is dirty already, and this is called thousands of times.
    if (dirtyCount_ != 0 && dirtyRects_[0] == screenRect_) return;
    AddArea(view, PaintedArea(*view));
}

void CCompositor::AddDirtyPart(const CView* view, const SkIRect& part) {
    if (!rootView_) return;
    if (view->GetOverhang() || view->GetRotation() != 0) return AddDirtyRect(view);
    SkRect area = SkRect::Make(part);
    area.offset(static_cast<float>(view->GetAbsX()), static_cast<float>(view->GetAbsY()));
    AddArea(view, area);
}

void CCompositor::AddArea(const CView* view, SkRect area) {
    if (dirtyCount_ != 0 && dirtyRects_[0] == screenRect_) return;
    if (area.isEmpty() || !ClipToAncestors(*view, area) || !area.intersect(screenRect_)) return;
    Record(area);
    if (!std::exchange(flushRequested_, true)) CEventManager::Instance().flushRequest = true;
}

void CCompositor::Record(const SkRect& rect) {
    for (SkRect& entry : std::span(dirtyRects_.data(), dirtyCount_)) {
        if (!entry.intersects(rect)) continue;
        const SkRect before = entry;
        entry.join(rect);
        if (entry != before) AbsorbOverlapping(entry);
        return;
    }
    if (dirtyCount_ < dirtyRects_.size()) {
        dirtyRects_[dirtyCount_++] = rect;
    } else {
        dirtyRects_[0] = screenRect_;
        dirtyCount_ = 1;
    }
}

// Goes on until nothing overlaps: a pixel composed twice would show translucent views twice as strong.
void CCompositor::AbsorbOverlapping(SkRect& grown) {
    for (bool absorbed = true; std::exchange(absorbed, false);) {
        for (SkRect& other : std::span(dirtyRects_.data(), dirtyCount_)) {
            if (&other == &grown || !other.intersects(grown)) continue;
            grown.join(std::exchange(other, {}));
            absorbed = true;
        }
    }
}

void CCompositor::OnEvent(uint32_t type, uint32_t /*value*/) {
    if (type == GUI_EVENT_RENDER) {
        // A view that could not be drawn asks again while the tree is rendered.
        renderRequested_ = false;
        if (rootView_) rootView_->Render();
    } else if (type == GUI_EVENT_FLUSH) {
        if (rootView_) Flush();
        dirtyCount_ = 0;
        flushRequested_ = false;
    }
}

void CCompositor::Flush() {
    std::span<const SkRect> rects = DirtyRects();
    if (!rootView_->Draw(backBuffer_->canvas, rects, screenRect_, 0, 0)) {
        rects = {&screenRect_, 1};
        rootView_->Draw(backBuffer_->canvas, rects, screenRect_, 0, 0);
    }
    CScreenBuffer::Instance().BlitRects(rects, backBuffer_->bitmap.getPixels());
}
