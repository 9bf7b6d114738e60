// CWidget: a controller with a decorated view, an inner view for its content, and the pointer gestures.
#pragma once

#include "gui/toolkit/gestures.h"
#include "gui/toolkit/view_controller.h"

class CWidget : public CViewController {
public:
    explicit CWidget(CView* parent) : CWidget(parent, kDefaultContentInset) {}

    CView* GetInnerView() const { return innerView_; }

    // Shadow, frame and fill, as the view's flags ask.
    void Draw(SkCanvas& canvas) override;
    // A subclass that overrides Draw must override this too, or its Draw is called only while one of the flags is on.
    bool DrawsContent() const override;
    void OnPointerDown(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnPointerUp(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnWidthChanged() override;
    void OnHeightChanged() override;

    // The widget that controls the view, or null.
    static CWidget* Of(const CView* view);
    CWidget* AsWidget() override { return this; }

    int32_t contentInsetX;
    int32_t contentInsetY;
    uint32_t fillColor = 0x80FFFFFF;
    uint32_t frameColor = 0xFF404040;
    uint32_t shadowColor = 0xFF000000;
    int32_t cornerRadius = 5;
    int32_t inset = 10;  // of the decoration

    // The first of these that is set gets the presses.
    bool dragEnabled = false;
    bool resizeEnabled = false;
    bool flingEnabled = false;
    CDragTracker moveDrag;
    CResizeDrag resizeDrag;
    CFling fling;

protected:
    CWidget(CView* parent, int32_t contentInset);

    CView* innerView_;

private:
    static constexpr int32_t kDefaultContentInset = 30;
};
