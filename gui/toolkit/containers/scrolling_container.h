// The base of the containers that keep their items on a panel inside a scroll view.
#pragma once

#include "gui/toolkit/containers/container.h"
#include "gui/toolkit/containers/scroll_view.h"

class CScrollingContainer : public CContainer {
public:
    void OnWidthChanged() override;
    void OnHeightChanged() override;
    CView* GetChildHost() final { return panel_; }

protected:
    CScrollingContainer(CView* parent, SCROLL_ORIENTATION orientation);

    // Scrolls an item that reaches beyond that edge back in, until the item spacing is left between them.
    void Reveal(CView* item, SCROLL_AXIS axis, SCROLL_EDGE edge);
    // Home and End: focuses that end of the whole focus list and scrolls to it. False when the list is empty.
    bool FocusEndOfFocusList(SCROLL_AXIS axis, SCROLL_EDGE edge);

    CScrollView* scrollView_;
    CView* panel_;
};
