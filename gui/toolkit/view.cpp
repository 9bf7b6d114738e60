// The view tree, its geometry and its properties. Painting is in view_painting.cpp, events are in view_events.cpp.
#include "gui/toolkit/view.h"

#include <algorithm>

#include "gui/toolkit/compositor.h"
#include "gui/toolkit/focus_manager.h"
#include "gui/toolkit/image_cache.h"
#include "gui/toolkit/pointer_dispatcher.h"
#include "gui/toolkit/timer_table.h"
#include "gui/toolkit/view_controller.h"

CView* FocusChainView = nullptr;

namespace {

// Drops every reference that the toolkit keeps outside the tree to a view and its descendants.
void ForgetEverywhere(const CView* view) {
    if (view->Contains(FocusChainView)) FocusChainView = nullptr;
    CPointerDispatcher::Instance().ForgetSubtree(view);
    CFocusManager::Instance().ForgetSubtree(view);
    CTimerTable::Instance().ForgetSubtree(view);
    CCompositor::Instance().ForgetSubtree(view);
}

int32_t AlignedPosition(int32_t align, int32_t room, int32_t size, int32_t margin) {
    if (align == ALIGN_NEAR) return margin;
    return align == ALIGN_CENTER ? (room - size) / 2 : room - margin - size;
}

bool IsAligned(int32_t align) { return align >= ALIGN_NEAR && align <= ALIGN_FAR; }

// The near edge wins when both stick out.
int32_t ShiftInside(float start, float end, float limitStart, float limitEnd) {
    if (start < limitStart) return static_cast<int32_t>(limitStart - start);
    return end > limitEnd ? static_cast<int32_t>(limitEnd - end) : 0;
}

}  // namespace

CView::CView(CView* parent) {
    if (!parent) return;
    foreColor_ = parent->foreColor_;
    parent->LinkAsLast(this);
    SetParent(parent);
}

CView::~CView() {
    if (!diesWithParent_) ForgetEverywhere(this);
    layout_ = {};
    while (CView* child = firstChild_) {
        Unlink(child);
        child->parent_ = child->positionParent_ = nullptr;
        child->diesWithParent_ = child->ReferenceCount() == 1;
        child->Release();
    }
    if (controller_) controller_->Release();
}

CView* CView::AddChild(CView* child) {
    child->AddRef();
    LinkAsLast(child);
    child->SetParent(this);
    return child;
}

void CView::ChildAdded(CView* child) {
    if (layout_) layout_->ChildAdded(this, child);
}

void CView::RemoveChild(CView* child) { RemoveChildren({&child, 1}); }

void CView::RemoveChildren(std::span<CView* const> children) {
    // A child placed against a view that goes is placed against this view instead. Asked once for them all, so that
    // taking a long list apart does not grow with the square of its length; most children stand against this view.
    for (CView* sibling = firstChild_; sibling; sibling = sibling->nextSibling_) {
        if (sibling->positionParent_ == this) continue;
        const auto holdsIt = [&](const CView* child) {
            return child && child->parent_ == this && child->Contains(sibling->positionParent_);
        };
        if (std::ranges::any_of(children, holdsIt)) sibling->positionParent_ = this;
    }
    for (CView* child : children) {
        if (!child || child->parent_ != this) continue;
        child->InvalidateSubtreeRect();
        ForgetSubtree(child);
        Unlink(child);
        ClearCachesUpwards();
        child->parent_ = child->positionParent_ = nullptr;
        child->Release();
        if (layout_) layout_->ChildRemoved(this, child);
    }
}

void CView::ForgetSubtree(const CView* removed) {
    for (CView* ancestor = this; ancestor; ancestor = ancestor->parent_) {
        for (CView** reference : {&ancestor->activeChild_, &ancestor->activeLeaf_, &ancestor->contentView_}) {
            if (removed->Contains(*reference)) *reference = nullptr;
        }
    }
    ForgetEverywhere(removed);
}

void CView::SetParent(CView* parent) {
    parent_ = parent;
    const bool useContentView = parent->contentView_ && !positionParent_ && !positionAgainstParent_;
    SetPositionParent(useContentView ? parent->contentView_ : parent);
}

void CView::Unlink(CView* child) {
    (child->prevSibling_ ? child->prevSibling_->nextSibling_ : firstChild_) = child->nextSibling_;
    (child->nextSibling_ ? child->nextSibling_->prevSibling_ : lastChild_) = child->prevSibling_;
    child->prevSibling_ = child->nextSibling_ = nullptr;
}

void CView::LinkAsLast(CView* child) {
    child->prevSibling_ = lastChild_;
    (lastChild_ ? lastChild_->nextSibling_ : firstChild_) = child;
    lastChild_ = child;
}

// A child that changes places with its siblings changes what shows of it and of them, all within its own area.
void CView::MoveChildToTop(CView* child) {
    if (!child || child->parent_ != this || child == lastChild_) return;
    Unlink(child);
    LinkAsLast(child);
    OrderChanged(child);
}

void CView::MoveChildToBottom(CView* child) {
    if (!child || child->parent_ != this || child == firstChild_) return;
    Unlink(child);
    child->nextSibling_ = firstChild_;
    firstChild_->prevSibling_ = child;
    firstChild_ = child;
    OrderChanged(child);
}

void CView::OrderChanged(CView* child) {
    child->InvalidateSubtreeRect();
    ClearCachesUpwards();
}

void CView::BringToFront() {
    if (parent_) parent_->MoveChildToTop(this);
    NotifyListeners(VIEW_BROUGHT_TO_FRONT);
}

void CView::SendToBack() {
    if (parent_) parent_->MoveChildToBottom(this);
}

bool CView::Contains(const CView* view) const {
    while (view && view != this) view = view->parent_;
    return view != nullptr;
}

CView* CView::FindById(int32_t id) {
    if (id_ == id) return this;
    for (CView* child = firstChild_; child; child = child->nextSibling_) {
        if (CView* found = child->FindById(id)) return found;
    }
    return nullptr;
}

void CView::SetController(CViewController* controller) {
    controller_ = controller;
    if (controller) controller->view_ = this;
}

CTextView* CView::GetTextView() const { return controller_ ? controller_->AsTextView() : nullptr; }

CView* CView::GetControlledAncestor() const {
    CView* ancestor = parent_;
    while (ancestor && !ancestor->controller_) ancestor = ancestor->parent_;
    return ancestor;
}

SkRect CView::GetBounds() const { return SkRect::MakeXYWH(absX_, absY_, width_, height_); }

void CView::SetX(int32_t x) { Move(x_, x, VIEW_X_CHANGED, &CViewController::OnXChanged); }

void CView::SetY(int32_t y) { Move(y_, y, VIEW_Y_CHANGED, &CViewController::OnYChanged); }

// A child may reach beyond its view, as an open drop-down does, so the areas are those of the whole subtree.
void CView::Move(int32_t& coordinate, int32_t value, VIEW_CHANGE change, ControllerHook hook) {
    // Layouts place views where they already are all the time; those leave no area behind.
    if (coordinate != value || IsAbsolutePositionStale()) InvalidateSubtreeRect();
    const bool changed = std::exchange(coordinate, value) != value;
    if (UpdateAbsolutePosition()) {
        MoveDescendants();
        InvalidateSubtreeRect();
    }
    if (parent_) parent_->ClearCachesUpwards();
    NotifyListeners(change);
    if (controller_) (controller_->*hook)();
    if (changed && parent_) parent_->ChildResized(!layoutExempt_);
}

bool CView::IsAbsolutePositionStale() const {
    return x_ + (positionParent_ ? positionParent_->absX_ : 0) != absX_ ||
           y_ + (positionParent_ ? positionParent_->absY_ : 0) != absY_;
}

bool CView::UpdateAbsolutePosition() {
    const int32_t absX = x_ + (positionParent_ ? positionParent_->absX_ : 0);
    const int32_t absY = y_ + (positionParent_ ? positionParent_->absY_ : 0);
    if (absX == absX_ && absY == absY_) return false;
    absX_ = absX;
    absY_ = absY;
    // It may have come back onto the screen.
    if (dirty_ && needsRender_) CCompositor::Instance().RequestRender();
    return true;
}

void CView::MoveDescendants() {
    for (CView* child = firstChild_; child; child = child->nextSibling_) {
        if (child->UpdateAbsolutePosition()) child->MoveDescendants();
    }
    // Children that are placed against the content view are not below it.
    if (!parent_ || parent_->contentView_ != this) return;
    for (CView* sibling = parent_->firstChild_; sibling; sibling = sibling->nextSibling_) {
        if (sibling->positionParent_ == this && sibling->UpdateAbsolutePosition()) sibling->MoveDescendants();
    }
}

void CView::SetWidth(int32_t width) { Resize(width_, width, VIEW_WIDTH_CHANGED, &CViewController::OnWidthChanged); }

void CView::SetHeight(int32_t height) {
    Resize(height_, height, VIEW_HEIGHT_CHANGED, &CViewController::OnHeightChanged);
}

// A view that has no area, or none on the screen, is composed without its subtree, so a new size can take its children
// beyond its edges off the screen or bring them back.
void CView::Resize(int32_t& dimension, int32_t value, VIEW_CHANGE change, ControllerHook hook) {
    InvalidateRect();
    const bool changed = std::exchange(dimension, value) != value;
    if (changed) InvalidateSubtreeRect();
    if (layout_) layout_->Layout(this);
    if (parent_) parent_->Relayout();
    DropContent();
    Realign();
    Invalidate();
    NotifyListeners(change);
    if (controller_) (controller_->*hook)();
    if (changed && parent_) parent_->ChildResized(!layoutExempt_);
    if (keepInside_) KeepInsideClipAncestor();
}

void CView::Realign() {
    if (parent_ && IsAligned(hAlign_)) SetX(AlignedPosition(hAlign_, parent_->width_, width_, marginX_));
    if (parent_ && IsAligned(vAlign_)) SetY(AlignedPosition(vAlign_, parent_->height_, height_, marginY_));
    for (CView* child = firstChild_; child; child = child->nextSibling_) child->Realign();
}

void CView::SetPositionParent(CView* view) {
    positionParent_ = view;
    Invalidate();
    SetX(x_);
    SetY(y_);
}

void CView::SetRotation(int32_t degrees) {
    InvalidateRect();
    rotation_ = degrees;
    InvalidateRect();
    ClearCachesUpwards();
}

void CView::SetPivotX(int32_t x) {
    InvalidateRect();
    pivotX_ = x;
    InvalidateRect();
}

void CView::SetPivotY(int32_t y) {
    InvalidateRect();
    pivotY_ = y;
    InvalidateRect();
}

CLayout* CView::SetLayout(CLayout* layout) {
    if (layout) {
        layout_ = Ref<CLayout>(layout);
        layout->Layout(this);
    }
    return layout_.get();
}

void CView::Relayout() {
    if (LayoutHeld()) return MarkLayoutPending();
    if (layout_) layout_->Layout(this);
    NotifyListeners(VIEW_LAID_OUT);
}

void CView::ReleaseLayout() {
    if (layoutHolds_ == 0 || --layoutHolds_ != 0 || !std::exchange(layoutPending_, false)) return;
    AutoSize();
    Relayout();
}

void CView::AutoSize() {
    if (!autoSize_ && !autoSizeWidth_ && !autoSizeHeight_) return;
    int32_t right = 0;
    int32_t bottom = 0;
    for (const CView* child = firstChild_; child; child = child->nextSibling_) {
        if (!child->visible_) continue;
        right = std::max(right, child->x_ + child->width_);
        bottom = std::max(bottom, child->y_ + child->height_);
    }
    if (right != width_ && (autoSize_ || autoSizeWidth_)) SetWidth(right + spacingLeft_ + spacingRight_);
    if (bottom != height_ && (autoSize_ || autoSizeHeight_)) SetHeight(bottom);
}

void CView::ChildResized(bool relayout) {
    if (LayoutHeld()) return MarkLayoutPending();
    AutoSize();
    if (relayout) Relayout();
}

void CView::SetHAlign(int32_t align) {
    hAlign_ = align;
    Realign();
    Invalidate();
}

void CView::SetVAlign(int32_t align) {
    vAlign_ = align;
    Realign();
    Invalidate();
}

CView* CView::GetClipAncestor() const {
    for (CView* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        if (ancestor->clipChildren_) return ancestor;
    }
    return CCompositor::Instance().GetRootView();
}

void CView::KeepInsideClipAncestor() {
    const CView* ancestor = GetClipAncestor();
    if (!ancestor) return;
    const SkRect limit = ancestor->GetBounds();
    const SkRect bounds = GetBounds();
    const int32_t dx = ShiftInside(bounds.left, bounds.right, limit.left, limit.right);
    const int32_t dy = ShiftInside(bounds.top, bounds.bottom, limit.top, limit.bottom);
    if (dx == 0 && dy == 0) return;
    SetX(x_ + dx);
    SetY(y_ + dy);
}

void CView::SetVisible(bool visible) {
    if (visible != visible_) {
        // Hidden views record no areas, so it must be visible for the moment either way.
        visible_ = true;
        InvalidateSubtreeRect();
        visible_ = visible;
        ClearCachesUpwards();
    }
    Invalidate();
    if (layout_) layout_->Layout(this);
    if (parent_) parent_->Relayout();
}

// The alpha is applied as the subtree is composed, so its children change too, those beyond its edges included.
void CView::SetAlpha(uint8_t alpha) {
    alpha_ = alpha;
    InvalidateSubtreeRect();
    ClearCachesUpwards();
}

uint8_t CView::GetEffectiveAlpha() const {
    uint32_t alpha = alpha_;
    for (const CView* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        if (ancestor->alpha_ != 255) alpha = alpha * ancestor->alpha_ / 255;
    }
    return static_cast<uint8_t>(alpha);
}

void CView::SetBackColor(uint32_t color) {
    backColor_ = color;
    needsRender_ = true;
    Invalidate();
}

void CView::SetForeColor(uint32_t color) {
    foreColor_ = color;
    needsRender_ = true;
    Invalidate();
}

void CView::SetContentFlag(bool& flag, bool on) {
    flag = on;
    needsRender_ |= on;
    Invalidate();
}

void CView::SetShadow(bool on) { SetContentFlag(shadow_, on); }

void CView::SetFrame(bool on) { SetContentFlag(frame_, on); }

void CView::SetFill(bool on) { SetContentFlag(fill_, on); }

void CView::SetShowImage(bool on) { SetContentFlag(showImage_, on); }

// What lies beyond the edges appears or goes, so the children's areas are recorded as they are without clipping.
void CView::SetClipChildren(bool on) {
    clipChildren_ = false;
    InvalidateSubtreeRect();
    clipChildren_ = on;
    ClearCachesUpwards();
    Invalidate();
}

void CView::SetCacheChildren(bool on) {
    cacheChildren_ = on;
    cacheValid_ = false;
    cache_.reset();
    InvalidateRect();
}

void CView::SetOverhang(bool on) {
    InvalidateRect();
    overhang_ = on;
    InvalidateRect();
    if (parent_) parent_->ClearCachesUpwards();
}

void CView::SetOverhangWidth(int32_t width) {
    InvalidateRect();
    overhangWidth_ = width;
    InvalidateRect();
    if (parent_) parent_->ClearCachesUpwards();
}

void CView::SetScale(float scale) {
    scale_ = scale;
    Invalidate();
}

void CView::SetColorMatrix(const ColorMatrix& matrix) { colorMatrix_ = std::make_unique<ColorMatrix>(matrix); }

const SkBitmap* CView::GetImage() const {
    DecodePendingImage();
    return image_;
}

void CView::SetImage(const SkBitmap* image) {
    image_ = image;
    imageFromSet_.reset();
    imagePending_ = false;
    Invalidate();
}

void CView::SetImageFromSet(const EFI_GUID& set, uint16_t id) {
    image_ = nullptr;
    imageFromSet_ = SetPicture{set, id};
    imagePending_ = true;
    Invalidate();
}

bool CView::ShowsImageFromSet(const EFI_GUID& set, uint16_t id) {
    if (!imageFromSet_ || imageFromSet_->set != set || imageFromSet_->id != id) return false;
    return imagePending_ || image_ == CImageCache::Instance().GetFromSet(set, id);
}

void CView::DecodePendingImage() const {
    if (std::exchange(imagePending_, false))
        image_ = CImageCache::Instance().GetFromSet(imageFromSet_->set, imageFromSet_->id);
}

void CView::SetImageFile(const char* name) { SetImage(CImageCache::Instance().GetByName(name)); }

void CView::SetImagePixels(const void* pixels, size_t length, const EFI_GUID& key) {
    SetImage(CImageCache::Instance().SetPixels(pixels, length, width_, height_, key));
}

CViewListener* CView::AddListener(CViewListener* listener, uint64_t mask) {
    listeners_.push_back({Ref<CViewListener>(listener), mask});
    return listener;
}

void CView::RemoveListener(CViewListener* listener) {
    const auto entry = std::ranges::find_if(listeners_, [=](const auto& e) { return e.listener.get() == listener; });
    if (entry != listeners_.end()) listeners_.erase(entry);
}

void CView::NotifyListeners(uint64_t value) {
    for (const ListenerEntry& entry : listeners_) {
        if (entry.mask & value) entry.listener->SetPending();
    }
}
