// A viewport on a larger content view, which the pointer can drag and fling. A vertical one shows a scroll bar.
#pragma once

#include <optional>

#include "gui/toolkit/gestures.h"
#include "gui/toolkit/view_controller.h"
#include "platform/graphics/geometry.h"

enum SCROLL_ORIENTATION : int32_t {
    SCROLL_VERTICAL = DRAG_Y,
    SCROLL_HORIZONTAL = DRAG_BOTH,  // vertically as well, where the content is higher than the viewport
};

class CScrollView final : public CViewController {
public:
    CScrollView(CView* parent, SCROLL_ORIENTATION orientation);

    // The content is a child of the viewport.
    void SetContent(CView* content);
    void UpdateLimits();

    void Draw(SkCanvas& canvas) override;
    bool DrawsContent() const override { return Thumb().has_value(); }
    void OnPointerDown(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnPointerUp(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnWidthChanged() override { UpdateLimits(); }
    void OnHeightChanged() override { UpdateLimits(); }
    void OnNotify(uint32_t code) override;

private:
    // Nothing while the whole content is in sight.
    std::optional<SkIRect> Thumb() const;
    void OnContentResized();

    SCROLL_ORIENTATION orientation_;
    CFling fling_;
    CView* content_ = nullptr;
    int32_t contentHeight_ = 0;
};
