// CView, the render node: every rectangle on the screen is a view in one tree. A view has geometry and pixels;
// its behaviour lies in its controller.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "gui/toolkit/layout.h"
#include "gui/toolkit/ref_counted.h"
#include "gui/toolkit/update_queue.h"
#include "platform/uefi/uefi.h"

class CSurface;
class CTextView;
class CView;
class CViewController;
class SkBitmap;
class SkCanvas;
struct SkIRect;
struct SkRect;

enum VIEW_ALIGN : int32_t { ALIGN_NEAR = 0, ALIGN_CENTER = 1, ALIGN_FAR = 2, ALIGN_NONE = 3 };

using ColorMatrix = std::array<float, 20>;

// The view last reported up the focus chain, and the one that NOTIFY_ENSURE_VISIBLE asks to show.
// Null again once that view is destroyed.
extern CView* FocusChainView;

class CView : public CRefCounted {
public:
    // `new CView(parent)` belongs to the parent, which RemoveChild destroys; without one it belongs to its creator.
    // The parent's layout is not told: see ChildAdded.
    explicit CView(CView* parent = nullptr);

    // The tree.
    CView* GetParent() const { return parent_; }
    CView* GetFirstChild() const { return firstChild_; }
    CView* GetLastChild() const { return lastChild_; }
    CView* GetNextSibling() const { return nextSibling_; }
    CView* GetPrevSibling() const { return prevSibling_; }
    CView* AddChild(CView* child);
    void ChildAdded(CView* child);
    void RemoveChild(CView* child);
    // As RemoveChild for each, at the cost of one.
    void RemoveChildren(std::span<CView* const> children);
    // Makes the child the last one. Calling it for each child in turn relinks them in that order.
    void MoveChildToTop(CView* child);
    void MoveChildToBottom(CView* child);
    void BringToFront();
    void SendToBack();
    // True for this view and every view below it.
    bool Contains(const CView* view) const;
    CView* FindById(int32_t id);
    int32_t GetId() const { return id_; }
    void SetId(int32_t id) { id_ = id; }

    CViewController* GetController() const { return controller_; }
    // The view takes over one of the controller's two first references, and drops it when it is destroyed.
    void SetController(CViewController* controller);
    // The controller when that is a text view, else null.
    CTextView* GetTextView() const;
    // The nearest ancestor that has a controller, or null.
    CView* GetControlledAncestor() const;

    // Geometry. Setters have their effects (repaint, layout, listeners) even when the value is the same.
    int32_t GetX() const { return x_; }
    int32_t GetY() const { return y_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    void SetX(int32_t x);
    void SetY(int32_t y);
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);
    int32_t GetAbsX() const { return absX_; }
    int32_t GetAbsY() const { return absY_; }
    int32_t LocalXOf(const CView* view) const { return view->absX_ - absX_; }
    int32_t LocalYOf(const CView* view) const { return view->absY_ - absY_; }
    SkRect GetBounds() const;
    int32_t GetRotation() const { return rotation_; }
    void SetRotation(int32_t degrees);
    int32_t GetPivotX() const { return pivotX_; }
    void SetPivotX(int32_t x);
    int32_t GetPivotY() const { return pivotY_; }
    void SetPivotY(int32_t y);
    CView* GetContentView() const { return contentView_; }
    void SetContentView(CView* view) { contentView_ = view; }
    CView* GetPositionParent() const { return positionParent_; }
    void SetPositionParent(CView* view);
    bool GetPositionAgainstParent() const { return positionAgainstParent_; }
    void SetPositionAgainstParent(bool on) { positionAgainstParent_ = on; }

    // Layout. Alignments are VIEW_ALIGN values.
    CLayout* GetLayout() const { return layout_.get(); }
    CLayout* SetLayout(CLayout* layout);
    void Relayout();
    void AutoSize();
    void ChildResized(bool relayout);
    // While held, the view neither lays out its children nor sizes itself around them; the last release does both
    // once if anything asked for them. Each change to one of many children would otherwise touch all of them.
    void HoldLayout() { ++layoutHolds_; }
    void ReleaseLayout();
    bool LayoutHeld() const { return layoutHolds_ != 0; }
    void MarkLayoutPending() { layoutPending_ = true; }
    int32_t GetHAlign() const { return hAlign_; }
    void SetHAlign(int32_t align);
    int32_t GetVAlign() const { return vAlign_; }
    void SetVAlign(int32_t align);
    int32_t GetMarginX() const { return marginX_; }
    void SetMarginX(int32_t margin) { marginX_ = margin; }
    int32_t GetMarginY() const { return marginY_; }
    void SetMarginY(int32_t margin) { marginY_ = margin; }
    int32_t GetSpacingLeft() const { return spacingLeft_; }
    void SetSpacingLeft(int32_t spacing) { spacingLeft_ = spacing; }
    int32_t GetSpacingRight() const { return spacingRight_; }
    void SetSpacingRight(int32_t spacing) { spacingRight_ = spacing; }
    bool GetAutoSize() const { return autoSize_; }
    void SetAutoSize(bool on) { autoSize_ = on; }
    bool GetAutoSizeWidth() const { return autoSizeWidth_; }
    void SetAutoSizeWidth(bool on) { autoSizeWidth_ = on; }
    bool GetAutoSizeHeight() const { return autoSizeHeight_; }
    void SetAutoSizeHeight(bool on) { autoSizeHeight_ = on; }
    bool GetLayoutExempt() const { return layoutExempt_; }
    void SetLayoutExempt(bool on) { layoutExempt_ = on; }
    bool GetKeepInside() const { return keepInside_; }
    void SetKeepInside(bool on) { keepInside_ = on; }
    CView* GetClipAncestor() const;
    void KeepInsideClipAncestor();

    // Appearance. Colours are ARGB.
    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible);
    uint8_t GetAlpha() const { return alpha_; }
    void SetAlpha(uint8_t alpha);
    uint8_t GetEffectiveAlpha() const;
    uint32_t GetBackColor() const { return backColor_; }
    void SetBackColor(uint32_t color);
    uint32_t GetForeColor() const { return foreColor_; }
    void SetForeColor(uint32_t color);
    bool GetShadow() const { return shadow_; }
    void SetShadow(bool on);
    bool GetFrame() const { return frame_; }
    void SetFrame(bool on);
    bool GetFill() const { return fill_; }
    void SetFill(bool on);
    bool GetClipChildren() const { return clipChildren_; }
    void SetClipChildren(bool on);
    bool GetCacheChildren() const { return cacheChildren_; }
    void SetCacheChildren(bool on);
    bool GetOverhang() const { return overhang_; }
    void SetOverhang(bool on);
    int32_t GetOverhangWidth() const { return overhangWidth_; }
    void SetOverhangWidth(int32_t width);
    int32_t GetBlurStyle() const { return blurStyle_; }
    void SetBlurStyle(int32_t style) { blurStyle_ = style; }
    bool GetBlurBackground() const { return blurBackground_; }
    void SetBlurBackground(bool on) { blurBackground_ = on; }
    // Whether the view has content of its own; without it the view is only a container.
    bool GetNeedsRender() const { return needsRender_; }
    void SetNeedsRender(bool on) { needsRender_ = on; }
    bool GetOpaque() const { return opaque_; }
    void SetOpaque(bool on) { opaque_ = on; }
    bool GetNoClear() const { return noClear_; }
    void SetNoClear(bool on) { noClear_ = on; }
    float GetScale() const { return scale_; }
    void SetScale(float scale);
    bool GetUseColorMatrix() const { return useColorMatrix_; }
    void SetUseColorMatrix(bool on) { useColorMatrix_ = on; }
    void SetColorMatrix(const ColorMatrix& matrix);

    // The picture, scaled to the view while SetShowImage is on. One that cannot be loaded draws nothing.
    const SkBitmap* GetImage() const;
    // Id 0 takes the raw section of the firmware file that the GUID names. The picture is decoded when the view is
    // first drawn or asked for it, so that a view that is never shown costs no decoding.
    void SetImageFromSet(const EFI_GUID& set, uint16_t id);
    // Whether that picture is the view's, decoded or not yet. One that could not be decoded is tried again here.
    bool ShowsImageFromSet(const EFI_GUID& set, uint16_t id);
    void SetImageFile(const char* name);
    // 32-bit pixels of the view's size, copied into the image cache under the key.
    void SetImagePixels(const void* pixels, size_t length, const EFI_GUID& key);
    bool GetShowImage() const { return showImage_; }
    void SetShowImage(bool on);

    // Painting.
    // Asks for the content to be rendered again.
    void Invalidate();
    // Asks for the view's area to be composed again from what is already rendered.
    void InvalidateRect();
    void MarkDirty();
    bool IsDirty() const { return dirty_; }
    void ClearCache() { cacheValid_ = false; }
    // The render pass: brings the surfaces of the subtree up to date.
    void Render();
    // The compose pass: draws the given screen rectangles of the subtree into a canvas whose corner is the origin.
    // False when it met a blurred background, which can only be drawn with the whole clip as one rectangle.
    bool Draw(SkCanvas& canvas, std::span<const SkRect> rects, const SkRect& clip, int32_t originX, int32_t originY);
    void DropSurfaces();
    // True for a hidden view as well. Drops the subtree's surfaces when it answers true.
    bool IsOffScreen();
    bool IntersectsScreen() const;
    // Null for a view that shows nothing or one plain colour: those need no pixels.
    CSurface* GetSurface() const { return surface_.get(); }

    // Listeners; the mask is made of VIEW_CHANGE values.
    CViewListener* AddListener(CViewListener* listener, uint64_t mask);
    void RemoveListener(CViewListener* listener);
    void NotifyListeners(uint64_t value);
    // Adds a listener that calls `onUpdate`. It lives as long as this view, so capture nothing shorter-lived.
    template <typename Function>
    CViewListener* Watch(uint64_t mask, Function onUpdate);

    // Focus.
    bool GetFocusable() const { return focusable_; }
    void SetFocusable(bool on) { focusable_ = on; }
    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    bool GetKeyRedirect() const { return keyRedirect_; }
    void SetKeyRedirect(bool on) { keyRedirect_ = on; }
    // The first view that can take the focus at or inside `start` and the siblings after (before) it; null for null.
    static CView* FindNextFocusable(CView* start);
    static CView* FindPrevFocusable(CView* start);
    CView* GetActiveChild() const { return activeChild_; }
    void SetActiveChild(CView* view) { activeChild_ = view; }
    CView* GetActiveLeaf() const { return activeLeaf_; }
    void SetActiveLeaf(CView* view) { activeLeaf_ = view; }
    bool GetTrackActiveLeaf() const { return trackActiveLeaf_; }
    void SetTrackActiveLeaf(bool on) { trackActiveLeaf_ = on; }
    bool GetIsActiveLeaf() const { return isActiveLeaf_; }
    void SetIsActiveLeaf(bool on) { isActiveLeaf_ = on; }
    void UpdateActiveLeaf();

    // Hit tests, in screen coordinates.
    bool GetHitTestable() const { return hitTestable_; }
    void SetHitTestable(bool on) { hitTestable_ = on; }
    bool HitTestSelf(int32_t x, int32_t y) const;
    CView* HitTest(int32_t x, int32_t y, bool hitTestableOnly);

    // Events, handed to the controller. The view, its controller and its children stay alive until the call returns,
    // even when the handler removes the view from the tree.
    bool OnKey(uint32_t action);
    void OnFocus();
    void OnBlur();
    void OnTimer(uint32_t value);
    void OnPointerDown(int32_t x, int32_t y, uint32_t flags, CView* hit);
    void OnPointerUp(int32_t x, int32_t y, uint32_t flags, CView* hit);
    void OnPointerUpOutside(int32_t x, int32_t y, uint32_t flags, CView* hit);
    void OnPointerEnter(int32_t x, int32_t y, uint32_t flags, CView* hit);
    void OnPointerLeave(int32_t x, int32_t y, uint32_t flags, CView* hit);
    void OnClick(int32_t x, int32_t y, uint32_t flags, CView* hit);
    void OnThirdButton(int32_t x, int32_t y, uint32_t flags, CView* hit);
    void OnDrag(int32_t x, int32_t y, uint32_t flags, CView* hit);
    // To this view's controller.
    void SendNotification(uint32_t code);
    // To the nearest ancestor that has a controller.
    void NotifyParent(uint32_t code);
    // To every controller of the subtree.
    void NotifyTree(uint32_t code);

protected:
    ~CView() override;

private:
    struct ListenerEntry {
        Ref<CViewListener> listener;
        uint64_t mask;
    };
    struct Composition;
    using PointerEvent = void (CViewController::*)(int32_t, int32_t, uint32_t, CView*);
    using ControllerHook = void (CViewController::*)();

    void SetParent(CView* parent);
    void Unlink(CView* child);
    void LinkAsLast(CView* child);
    void ForgetSubtree(const CView* removed);
    void InvalidateSubtreeRect();
    void OrderChanged(CView* child);
    void Move(int32_t& coordinate, int32_t value, VIEW_CHANGE change, ControllerHook hook);
    void Resize(int32_t& dimension, int32_t value, VIEW_CHANGE change, ControllerHook hook);
    bool IsAbsolutePositionStale() const;
    bool UpdateAbsolutePosition();
    void MoveDescendants();
    void Realign();
    void SetContentFlag(bool& flag, bool on);
    void SetImage(const SkBitmap* image);
    void DecodePendingImage() const;
    void ClearCachesUpwards();
    void MarkActiveLeaf(bool on);
    bool CanTakeFocus() const;
    void Deliver(PointerEvent event, int32_t x, int32_t y, uint32_t flags, CView* hit);
    void DeliverOrBubble(PointerEvent event, int32_t x, int32_t y, uint32_t flags, CView* hit);

    void RenderContent();
    bool NeedsSurface() const;
    // False when there is no memory for the surface.
    // `changed` is set to the part of the view whose pixels may differ, when that is less than all of it.
    bool PaintSurface(std::optional<SkIRect>& changed);
    bool StartSurface(bool& copied, bool& clear);
    void DrawContent(bool copied);
    bool IsContentOpaque() const;
    std::optional<SkIRect> UpdateInk(const std::optional<SkIRect>& before, const std::optional<SkIRect>& drawn);
    bool ControllerDraws() const;
    bool PaintsEveryPixel() const;
    bool FitsSurface() const;
    bool CopiesImage() const;
    bool SharesImage() const;
    void DropContent();
    const CView* FindOpaqueCover(const SkRect& area) const;
    void Compose(Composition& composition, SkRect area);
    void ComposeLayers(Composition& composition, const SkRect& area);
    void ComposeContent(const Composition& composition, const SkRect& area) const;
    // False when there is no memory for the cache.
    bool ComposeCache(const Composition& composition, const SkRect& area);
    void BuildCache();

    CView* parent_ = nullptr;
    CView* firstChild_ = nullptr;
    CView* lastChild_ = nullptr;
    CView* nextSibling_ = nullptr;
    CView* prevSibling_ = nullptr;
    CView* contentView_ = nullptr;
    CView* positionParent_ = nullptr;
    CView* activeChild_ = nullptr;
    CView* activeLeaf_ = nullptr;
    CViewController* controller_ = nullptr;
    Ref<CLayout> layout_;
    std::vector<ListenerEntry> listeners_;

    // What the view has rendered, and what its compositing may rely on. The rules that tie these together:
    // - needsRender_: the view has content of its own; a view without it never has a surface or a plain colour.
    // - dirty_: the content must be rendered again. A render pass clears it only for a view on the screen; a view
    //   that drops its content while rendered_ becomes dirty, so that it is rendered when it is shown again.
    // - rendered_: surface_, or plainColor_ without a surface, holds the content as last rendered. DropContent ends
    //   it. A surface that could not be had leaves it false and the view dirty, for a later pass.
    // - subtreeRendered_: set on each view that a render pass reaches; while it is false nothing at or below the view
    //   has pixels, so DropSurfaces and the recording of a subtree's area pass it by.
    // - contentOpaque_: only while rendered_; the content hides all beneath the view, which lets a compositing skip
    //   what it covers. The surface's bitmap carries the same as its opaque flag.
    // - cacheValid_: only while cacheChildren_ and cache_ hold; cache_ shows the subtree as it is composed now. Every
    //   change at or below the view clears it, walking up (ClearCachesUpwards).
    // - surface_->ink: while known, every pixel outside its spans is transparent. Whoever draws into the surface
    //   measures it again or forgets it; a known ink lets a repaint compose only where the old or the new ink lies.
    std::unique_ptr<CSurface> surface_;
    std::unique_ptr<CSurface> cache_;
    std::unique_ptr<ColorMatrix> colorMatrix_;
    // A picture named by its set is decoded when first needed, which does not change what the view shows.
    mutable const SkBitmap* image_ = nullptr;
    struct SetPicture {
        EFI_GUID set;
        uint16_t id;
    };
    std::optional<SetPicture> imageFromSet_;  // what `image_` holds or, while imagePending_, is yet to hold
    mutable bool imagePending_ = false;
    uint32_t plainColor_ = 0;  // the rendered content when there is no surface
    bool dirty_ = false;
    bool needsRender_ = false;
    bool rendered_ = false;
    bool subtreeRendered_ = false;
    bool contentOpaque_ = false;
    bool cacheChildren_ = false, cacheValid_ = false;

    int32_t id_ = 0;
    int32_t x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    int32_t absX_ = 0, absY_ = 0;
    int32_t rotation_ = 0, pivotX_ = 0, pivotY_ = 0;
    int32_t hAlign_ = ALIGN_NONE, vAlign_ = ALIGN_NONE;
    int32_t marginX_ = 0, marginY_ = 0;
    int32_t spacingLeft_ = 0, spacingRight_ = 0;
    int32_t overhangWidth_ = 0;
    uint32_t layoutHolds_ = 0;
    int32_t blurStyle_ = 0;
    uint32_t backColor_ = 0, foreColor_ = 0;
    float scale_ = 1.0f;
    uint8_t alpha_ = 255;

    bool diesWithParent_ = false;  // and has been forgotten with it
    bool visible_ = true;
    bool clipChildren_ = false;
    bool shadow_ = false, frame_ = true, fill_ = true;
    bool overhang_ = false;
    bool blurBackground_ = false;
    bool showImage_ = false;
    bool opaque_ = false;
    bool noClear_ = false;
    bool useColorMatrix_ = false;
    bool positionAgainstParent_ = false;
    bool layoutExempt_ = false;
    bool layoutPending_ = false;
    bool autoSize_ = false, autoSizeWidth_ = false, autoSizeHeight_ = false;
    bool keepInside_ = false;
    bool hitTestable_ = false;
    bool focusable_ = false, enabled_ = false, keyRedirect_ = false;
    bool trackActiveLeaf_ = false, isActiveLeaf_ = false;
};

// Keeps a view and its ancestors alive, for an event whose handler may take any of them out of the tree.
std::vector<Ref<CView>> HoldWithAncestors(CView* view);

template <typename Function>
CViewListener* CView::Watch(uint64_t mask, Function onUpdate) {
    class Listener : public CViewListener {
    public:
        explicit Listener(Function function) : function_(std::move(function)) {}
        void OnUpdate() override { function_(); }

    private:
        Function function_;
    };
    return AddListener(MakeRef<Listener>(std::move(onUpdate)).get(), mask);
}

// Holds a view's layout for a scope, as many of its children are added or changed.
class ScopedLayoutHold {
public:
    explicit ScopedLayoutHold(CView* view) : view_(view) { view_->HoldLayout(); }
    ~ScopedLayoutHold() { view_->ReleaseLayout(); }
    ScopedLayoutHold(const ScopedLayoutHold&) = delete;
    ScopedLayoutHold& operator=(const ScopedLayoutHold&) = delete;

private:
    CView* view_;
};
