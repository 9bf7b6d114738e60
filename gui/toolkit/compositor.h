// CCompositor collects what has changed, composes those rectangles into a back buffer and copies them to the screen.
#pragma once

#include <array>
#include <memory>
#include <span>

#include "gui/toolkit/event_manager.h"
#include "gui/toolkit/surface.h"

class CCompositor : public CEventListener {
public:
    static CCompositor& Instance();

    // Makes a back buffer of the view's size; false when there is no memory for it. Null ends the composing.
    bool SetRootView(CView* root);
    CView* GetRootView() const { return rootView_; }
    // What the screen shows, as rows of blue, green, red and alpha bytes. Null without a root view.
    CSurface* GetBackBuffer() const { return backBuffer_.get(); }

    // Marks the view dirty and asks for a render pass.
    void Invalidate(CView* view);
    void RequestRender();
    // Asks for the view's area to be composed again.
    void AddDirtyRect(const CView* view);
    // Only a part of the view, in its own pixels, where nothing of it reaches beyond its bounds.
    void AddDirtyPart(const CView* view, const SkIRect& part);
    std::span<const SkRect> DirtyRects() const { return {dirtyRects_.data(), dirtyCount_}; }
    void OnEvent(uint32_t type, uint32_t value) override;
    void ForgetSubtree(const CView* view);

    CView* cursorView = nullptr;
    CView* tooltipView = nullptr;
    // The current page: it gets the keys while nothing has the focus.
    CView* keyFallbackView = nullptr;

private:
    CCompositor();
    void AddArea(const CView* view, SkRect area);
    void Record(const SkRect& rect);
    void AbsorbOverlapping(SkRect& grown);
    void Flush();

    bool renderRequested_ = false;
    bool flushRequested_ = false;
    CView* rootView_ = nullptr;
    std::unique_ptr<CSurface> backBuffer_;
    std::array<SkRect, 40> dirtyRects_{};
    size_t dirtyCount_ = 0;
    SkRect screenRect_{};
};
