// How a view renders its content, and how the tree is composed into a canvas.
#include <algorithm>

#include "gui/toolkit/compositor.h"
#include "gui/toolkit/view.h"
#include "gui/toolkit/view_controller.h"

// The state of composing one rectangle.
struct CView::Composition {
    SkCanvas& canvas;
    SkRect clip;
    float originX;
    float originY;
    const CView* cover;  // while set, nothing beneath this view is drawn
    bool wholeClip;
    bool complete = true;
    bool upright = true;  // false inside a rotated subtree, whose pictures are sampled whole

    SkRect OnCanvas(SkRect rect) const {
        rect.offset(-originX, -originY);
        return rect;
    }

    void DrawPart(const SkBitmap& bitmap, const SkRect& bounds, SkRect part, const SkPaint* paint) const {
        const SkRect destination = OnCanvas(part);
        part.offset(-bounds.left, -bounds.top);
        const SkIRect source = part.round();
        canvas.drawBitmapRect(bitmap, &source, destination, paint);
    }

    // Leaves out what is transparent in each row: bands of rows whose ink spans the same columns are drawn at once.
    void DrawInk(const CSurface& surface, const SkRect& bounds, const SkRect& part, const SkPaint* paint) const {
        SkRect local = part;
        local.offset(-bounds.left, -bounds.top);
        const SkIRect area = local.round().clippedTo(surface.bitmap.bounds());
        const auto spanAt = [&](int32_t y) {
            const InkSpan& ink = surface.ink[y];
            return InkSpan{std::max(ink.begin, area.left), std::min(ink.end, area.right)};
        };
        for (int32_t y = area.top; y < area.bottom;) {
            const InkSpan span = spanAt(y);
            int32_t end = y + 1;
            while (end < area.bottom && spanAt(end) == span) ++end;
            if (span.begin < span.end) {
                DrawPart(surface.bitmap, bounds,
                         SkRect::MakeLTRB(bounds.left + span.begin, bounds.top + y, bounds.left + span.end,
                                          bounds.top + end),
                         paint);
            }
            y = end;
        }
    }
};

namespace {

constexpr uint32_t kAlphaMask = 0xFF000000;
constexpr uint8_t kOpaque = 255;
constexpr SkRect kEverywhere{-1e6f, -1e6f, 1e6f, 1e6f};

bool Covers(const SkRect& outer, const SkRect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

bool IsOpaqueColor(uint32_t color) { return color >= kAlphaMask; }

bool HasOnlyOpaquePixels(const SkBitmap& bitmap) {
    return std::ranges::all_of(std::span(bitmap.getPixels(), bitmap.getSize() / sizeof(uint32_t)),
                               [](uint32_t pixel) { return IsOpaqueColor(pixel); });
}

SkPaint PaintOf(uint32_t color) {
    SkPaint paint;
    paint.setColor(color);
    return paint;
}

SkIRect Join(const SkIRect& a, const SkIRect& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

uint32_t Fade(uint32_t color, uint8_t alpha) { return ((color >> 24) * alpha / 255) << 24 | (color & ~kAlphaMask); }

}  // namespace

void CView::Invalidate() { CCompositor::Instance().Invalidate(this); }

void CView::InvalidateRect() { CCompositor::Instance().AddDirtyRect(this); }

// The view's area, and that of the descendants which may reach beyond it. The siblings that are placed against a
// content view move with it, so they count as its descendants here, and its clipping does not hold them.
void CView::InvalidateSubtreeRect() {
    InvalidateRect();
    if (parent_ && parent_->contentView_ == this) {
        for (CView* sibling = parent_->firstChild_; sibling; sibling = sibling->nextSibling_) {
            if (sibling->positionParent_ == this && sibling->subtreeRendered_) sibling->InvalidateSubtreeRect();
        }
    }
    if (clipChildren_) return;
    for (CView* child = firstChild_; child; child = child->nextSibling_) {
        if (child->subtreeRendered_) child->InvalidateSubtreeRect();
    }
}

void CView::MarkDirty() {
    NotifyListeners(VIEW_MARKED_DIRTY);
    dirty_ = true;
}

void CView::ClearCachesUpwards() {
    for (CView* view = this; view; view = view->parent_) view->ClearCache();
}

void CView::DropContent() {
    surface_.reset();
    cache_.reset();
    plainColor_ = 0;
    rendered_ = contentOpaque_ = cacheValid_ = false;
}

void CView::DropSurfaces() {
    // Every render pass comes by every hidden page; this keeps it from walking them.
    if (!std::exchange(subtreeRendered_, false)) return;
    dirty_ |= rendered_;
    DropContent();
    for (CView* child = firstChild_; child; child = child->nextSibling_) child->DropSurfaces();
}

bool CView::IsOffScreen() {
    const CView* root = CCompositor::Instance().GetRootView();
    const bool outside = root && ((absX_ < 0 && absX_ + width_ < 0) || absX_ > root->width_ ||
                                  (absY_ < 0 && absY_ + height_ < 0) || absY_ > root->height_);
    if (visible_ && !outside) return false;
    DropSurfaces();
    return true;
}

bool CView::IntersectsScreen() const {
    const CView* root = CCompositor::Instance().GetRootView();
    return !root || GetBounds().intersects(root->GetBounds());
}

void CView::Render() {
    if (IsOffScreen()) return;
    subtreeRendered_ = true;
    if (dirty_ && needsRender_) RenderContent();
    for (CView* child = firstChild_; child; child = child->nextSibling_) child->Render();
}

bool CView::NeedsSurface() const { return (showImage_ && image_) || ControllerDraws() || noClear_ || useColorMatrix_; }

void CView::RenderContent() {
    DecodePendingImage();
    std::optional<SkIRect> changed;
    if (NeedsSurface()) {
        // Without memory for the surface the view stays dirty, to be drawn on a later pass. One larger than any
        // surface never gets one, so it is drawn once as a surface without pixels would be: it shows nothing.
        if (!PaintSurface(changed)) {
            if (FitsSurface()) return CCompositor::Instance().RequestRender();
            DropContent();
            changed.reset();
        }
    } else {
        // A container that shows the colour it showed, or nothing as before, has nothing to compose again.
        if (rendered_ && !surface_ && plainColor_ == backColor_) changed = SkIRect{};
        surface_.reset();
        plainColor_ = backColor_;
        contentOpaque_ = IsOpaqueColor(backColor_);
    }
    if (!changed) {
        InvalidateRect();
    } else if (!changed->isEmpty()) {
        CCompositor::Instance().AddDirtyPart(this, *changed);
    }
    rendered_ = true;
    dirty_ = false;
    ClearCachesUpwards();
}

bool CView::PaintSurface(std::optional<SkIRect>& changed) {
    plainColor_ = 0;
    contentOpaque_ = false;
    const std::optional<SkIRect> before = surface_ ? surface_->InkBounds() : std::nullopt;
    bool copied = false;
    bool clear = false;
    if (!StartSurface(copied, clear)) {
        rendered_ = false;
        return false;
    }
    surface_->bitmap.forgetDrawnArea();
    DrawContent(copied);
    // On a clear surface that only the canvas draws into, the ink lies within what the canvas drew.
    std::optional<SkIRect> drawn;
    if (clear && !CopiesImage()) drawn = surface_->bitmap.drawnArea();
    contentOpaque_ = IsContentOpaque();
    surface_->bitmap.setIsOpaque(contentOpaque_);
    changed = UpdateInk(before, drawn);
    return true;
}

// A new surface for a picture that it copies starts as that copy, and is not cleared first (`copied`); one that
// shows the picture's own pixels is never drawn into. One that is kept is cleared unless what is drawn next covers
// every pixel or the view keeps what it drew before. `clear` tells that every pixel is transparent now.
bool CView::StartSurface(bool& copied, bool& clear) {
    if (SharesImage()) {
        if (!surface_ || surface_->SharedPicture() != image_) surface_ = ShareSurface(*image_);
        copied = surface_ != nullptr;
        return copied;
    }
    if (surface_ && surface_->SharedPicture()) surface_.reset();
    if (surface_) {
        clear = !noClear_ && !IsOpaqueColor(backColor_) && !PaintsEveryPixel();
        if (clear) surface_->Clear();
        return true;
    }
    const bool copiesImage = CopiesImage();
    surface_ = CreateSurface(width_, height_, copiesImage ? image_ : nullptr);
    copied = surface_ && copiesImage;
    clear = !copied;
    return surface_ != nullptr;
}

void CView::DrawContent(bool copied) {
    SkCanvas& canvas = surface_->canvas;
    canvas.save();
    if (scale_ != 1.0f) canvas.scale(scale_, scale_);
    if (backColor_ != 0) canvas.drawPaint(PaintOf(backColor_));
    if (CopiesImage()) {
        if (!copied) surface_->bitmap.copyPixelsFrom(image_->getPixels(), image_->getSize());
    } else if (showImage_ && image_) {
        canvas.drawBitmapRect(*image_, nullptr, SkRect::MakeWH(width_, height_));
    }
    if (ControllerDraws()) controller_->Draw(canvas);
    canvas.restore();
}

// Scanning a whole-screen picture for a clear pixel costs more than the copy, and an opaque picture that fills the
// surface with nothing drawn over it leaves none; only other content is scanned.
bool CView::IsContentOpaque() const {
    if (opaque_ || IsOpaqueColor(backColor_) || (PaintsEveryPixel() && !ControllerDraws())) return true;
    return HasOnlyOpaquePixels(surface_->bitmap);
}

// Pixels that are clear before and after show no change, so only the ink's rectangles are composed again: the part
// that changed, or none for all of the view. A colour filter may have given clear pixels a colour, so under one the
// next paint must compose all of the view; an opaque surface has no clear pixels to leave out.
std::optional<SkIRect> CView::UpdateInk(const std::optional<SkIRect>& before, const std::optional<SkIRect>& drawn) {
    if (contentOpaque_ || useColorMatrix_) {
        surface_->ForgetInk();
        return std::nullopt;
    }
    if (!surface_->MeasureInk(drawn) || !before) return std::nullopt;
    return Join(*before, *surface_->InkBounds());
}

bool CView::ControllerDraws() const { return controller_ && controller_->DrawsContent(); }

bool CView::FitsSurface() const { return width_ <= SkBitmap::kMaxSide && height_ <= SkBitmap::kMaxSide; }

// An opaque picture drawn over all of the surface leaves nothing of what was there.
bool CView::PaintsEveryPixel() const { return showImage_ && image_ && image_->isOpaque() && scale_ == 1.0f; }

// A picture of the view's own size on a clear surface comes out as it is, so its rows are copied rather than blended.
// Pictures hold premultiplied pixels, in which a clear pixel is 0 as on the surface, so the copy is exact.
bool CView::CopiesImage() const {
    if (!showImage_ || !image_ || !image_->getPixels() || scale_ != 1.0f || backColor_ != 0) return false;
    // A surface that keeps what was drawn before is not clear.
    if (noClear_) return false;
    return image_->width() == width_ && image_->height() == height_;
}

// A picture that a view copies whole with nothing drawn over it can be shown from the cache's own pixels. Only those
// of an image set are shared: they stay as decoded until the driver ends, whereas pixels that a view hands to the
// cache are replaced and freed by the next ones.
bool CView::SharesImage() const {
    return CopiesImage() && !ControllerDraws() && imageFromSet_ && imageFromSet_->id != 0 && !imagePending_;
}

bool CView::Draw(SkCanvas& canvas, std::span<const SkRect> rects, const SkRect& clip, int32_t originX,
                 int32_t originY) {
    for (SkRect area : rects) {
        if (!area.intersect(clip)) continue;
        Composition composition{.canvas = canvas,
                                .clip = clip,
                                .originX = static_cast<float>(originX),
                                .originY = static_cast<float>(originY),
                                .cover = GetEffectiveAlpha() == kOpaque ? FindOpaqueCover(area) : nullptr,
                                .wholeClip = area == clip};
        Compose(composition, area);
        if (!composition.complete) return false;
    }
    return true;
}

// The topmost view that hides the whole area. Pages lie on one another, so most of the tree is beneath one.
const CView* CView::FindOpaqueCover(const SkRect& area) const {
    if (!visible_ || rotation_ != 0 || alpha_ != kOpaque || cacheChildren_ || !subtreeRendered_) return nullptr;
    const SkRect bounds = GetBounds();
    if (!bounds.intersects(area)) return nullptr;
    const bool covers = Covers(bounds, area);
    if (clipChildren_ && !covers) return nullptr;
    for (const CView* child = lastChild_; child; child = child->prevSibling_) {
        if (const CView* cover = child->FindOpaqueCover(area)) return blurBackground_ ? nullptr : cover;
    }
    return covers && contentOpaque_ && !useColorMatrix_ && !blurBackground_ ? this : nullptr;
}

void CView::Compose(Composition& composition, SkRect area) {
    if (!visible_) return;
    if (composition.cover == this) composition.cover = nullptr;
    if (composition.cover && !Contains(composition.cover)) return;

    if (blurBackground_) {
        CSurface* backBuffer = CCompositor::Instance().GetBackBuffer();
        composition.complete &= composition.wholeClip;
        if (composition.wholeClip && backBuffer) BoxBlur(backBuffer->bitmap);
    }

    const SkRect bounds = GetBounds();
    if (!bounds.intersects(composition.clip)) return;
    if (clipChildren_ && !area.intersect(bounds)) return;
    if (rotation_ == 0) return ComposeLayers(composition, area);

    // Any part of a rotated subtree may land in the area, so all of it is drawn and the canvas clips.
    SkCanvas& canvas = composition.canvas;
    canvas.save();
    if (area != kEverywhere) canvas.clipRect(composition.OnCanvas(area));
    canvas.rotate(static_cast<float>(rotation_), static_cast<float>(absX_ + pivotX_) - composition.originX,
                  static_cast<float>(absY_ + pivotY_) - composition.originY);
    const bool upright = std::exchange(composition.upright, false);
    ComposeLayers(composition, kEverywhere);
    composition.upright = upright;
    canvas.restore();
}

void CView::ComposeLayers(Composition& composition, const SkRect& area) {
    // Without memory for its cache the subtree is drawn as if it had none.
    if (cacheChildren_ && ComposeCache(composition, area)) return;
    if (!composition.cover) ComposeContent(composition, area);
    for (CView* child = firstChild_; child; child = child->nextSibling_) child->Compose(composition, area);
}

void CView::ComposeContent(const Composition& composition, const SkRect& area) const {
    if (!surface_ && plainColor_ == 0) return;
    const SkRect bounds = GetBounds();
    SkRect part = area;
    if (!part.intersect(bounds)) return;

    const uint8_t alpha = GetEffectiveAlpha();
    if (!surface_) {
        composition.canvas.drawRect(composition.OnCanvas(part), PaintOf(Fade(plainColor_, alpha)));
    } else if (!useColorMatrix_ && composition.upright && !surface_->ink.empty() && !surface_->bitmap.isOpaque()) {
        // A transparent pixel leaves the canvas as it is under any alpha; a colour filter could give it colour.
        const SkPaint paint = PaintOf(Fade(kAlphaMask, alpha));
        composition.DrawInk(*surface_, bounds, part, alpha == kOpaque ? nullptr : &paint);
    } else if (alpha == kOpaque && !useColorMatrix_) {
        composition.DrawPart(surface_->bitmap, bounds, part, nullptr);
    } else {
        SkPaint paint = PaintOf(Fade(kAlphaMask, alpha));
        const SkColorMatrixFilter filter(colorMatrix_ ? *colorMatrix_ : ColorMatrix{});
        if (useColorMatrix_) paint.setColorFilter(&filter);
        composition.DrawPart(surface_->bitmap, bounds, part, &paint);
    }
}

bool CView::ComposeCache(const Composition& composition, const SkRect& area) {
    if (!cacheValid_) BuildCache();
    if (!cache_) return false;
    const SkRect bounds = GetBounds();
    SkRect part = area;
    if (!part.intersect(bounds)) return true;
    const SkPaint paint = PaintOf(Fade(kAlphaMask, GetEffectiveAlpha()));
    composition.DrawPart(cache_->bitmap, bounds, part, &paint);
    return true;
}

void CView::BuildCache() {
    cache_.reset();
    cache_ = CreateSurface(width_, height_);
    if (!cache_) return;
    if (plainColor_ != 0) cache_->canvas.drawPaint(PaintOf(plainColor_));
    if (surface_) cache_->canvas.drawBitmap(surface_->bitmap, 0, 0);
    const SkRect bounds = GetBounds();
    for (CView* child = firstChild_; child; child = child->nextSibling_) {
        child->Draw(cache_->canvas, {&bounds, 1}, bounds, absX_, absY_);
    }
    cacheValid_ = true;
}
