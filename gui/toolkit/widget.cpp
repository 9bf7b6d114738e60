#include "gui/toolkit/widget.h"

#include "platform/graphics/canvas.h"

CWidget::CWidget(CView* parent, int32_t contentInset) : contentInsetX(contentInset), contentInsetY(contentInset) {
    (new CView(parent))->SetController(this);
    moveDrag.target = resizeDrag.target = fling.drag.target = view_;
    view_->SetNeedsRender(true);
    innerView_ = new CView(view_);
    innerView_->SetClipChildren(true);
    innerView_->SetX(contentInsetX);
    innerView_->SetY(contentInsetY);
    // Last, because a layout may resize its new child or make it draggable.
    if (parent) parent->ChildAdded(view_);
}

CWidget* CWidget::Of(const CView* view) {
    return view && view->GetController() ? view->GetController()->AsWidget() : nullptr;
}

bool CWidget::DrawsContent() const { return view_->GetShadow() || view_->GetFrame() || view_->GetFill(); }

void CWidget::Draw(SkCanvas& canvas) {
    const SkRect rect = SkRect::MakeLTRB(inset, inset, view_->GetWidth() - inset, view_->GetHeight() - inset);
    const auto drawShape = [&](SkPaint paint, SkColor color) {
        paint.setAntiAlias(true);
        paint.setColor(color);
        const auto radius = static_cast<float>(cornerRadius);
        cornerRadius > 0 ? canvas.drawRoundRect(rect, radius, radius, paint) : canvas.drawRect(rect, paint);
    };

    if (view_->GetShadow()) {
        SkPaint blurred;
        blurred.setMaskFilter(
            SkBlurMaskFilter::Create(static_cast<float>(inset - 2), SkBlurMaskFilter::kOuter_BlurStyle));
        drawShape(blurred, shadowColor);
    }
    if (view_->GetFrame()) {
        SkPaint outline;
        outline.setStyle(SkPaint::kStroke_Style);
        outline.setStrokeWidth(1.0f);
        drawShape(outline, frameColor);
    }
    if (view_->GetFill()) drawShape({}, fillColor);
}

void CWidget::OnPointerDown(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (dragEnabled) {
        view_->BringToFront();
        moveDrag.BeginDrag();
    } else if (resizeEnabled) {
        resizeDrag.BeginDrag();
    } else if (flingEnabled) {
        fling.BeginDrag();
    } else {
        CViewController::OnPointerDown(x, y, flags, hit);
    }
}

void CWidget::OnPointerUp(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (dragEnabled) {
        moveDrag.EndDrag();
        CViewController::OnPointerUp(x, y, flags, hit);
    } else if (resizeEnabled) {
        resizeDrag.EndDrag();
    } else if (flingEnabled) {
        fling.EndDrag();
    } else {
        CViewController::OnPointerUp(x, y, flags, hit);
    }
}

void CWidget::OnWidthChanged() { innerView_->SetWidth(view_->GetWidth() - 2 * contentInsetX); }

void CWidget::OnHeightChanged() { innerView_->SetHeight(view_->GetHeight() - 2 * contentInsetY); }
