// A scrolling column of items, such as the rows of a form, through which the keys move the focus.
#pragma once

#include "gui/toolkit/containers/scrolling_container.h"
#include "gui/toolkit/layouts/linear_layout.h"

class CVerticalListContainer final : public CScrollingContainer {
public:
    static constexpr CLASS_TAG kTag{u"CVerticalListContainer"};

    explicit CVerticalListContainer(CView* parent);

    // How far the panel can still scroll towards that edge.
    int32_t RoomToScroll(SCROLL_EDGE edge) const;

    bool OnKeyAction(uint32_t action) override;
    void OnNotify(uint32_t code) override;
    void SetProperties(PropertyList properties) override;

private:
    void Step(Direction direction);
    // Gives the outermost focusable view there.
    CView* ScrollToEnd(SCROLL_EDGE edge);
    void ScrollPage(Direction direction);
    int32_t PageLength(Direction direction) const;
    void FocusFirstInSight();
    void EnsureVisible(CView* item);

    Ref<CLinearLayout> layout_ = MakeRef<CLinearLayout>(AXIS_VERTICAL);
};
