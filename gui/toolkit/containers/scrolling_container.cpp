#include "gui/toolkit/containers/scrolling_container.h"

#include "gui/toolkit/layouts/axis.h"

CScrollingContainer::CScrollingContainer(CView* parent, SCROLL_ORIENTATION orientation)
    : CContainer(parent),
      scrollView_(CreateController<CScrollView>(innerView_, orientation)),
      panel_(new CView(scrollView_->GetView())) {
    scrollView_->SetContent(panel_);
}

void CScrollingContainer::OnWidthChanged() {
    CControl::OnWidthChanged();
    OfferWidth(panel_, innerView_->GetWidth());
    UpdateWidth(scrollView_->GetView(), innerView_->GetWidth());
}

void CScrollingContainer::OnHeightChanged() {
    CControl::OnHeightChanged();
    OfferHeight(panel_, innerView_->GetHeight());
    UpdateHeight(scrollView_->GetView(), innerView_->GetHeight());
}

void CScrollingContainer::Reveal(CView* item, SCROLL_AXIS axis, SCROLL_EDGE edge) {
    if (!item || !panel_->Contains(item) || !Overhangs(axis, edge, item, innerView_)) return;
    AnimateAlignChild(panel_, item, innerView_, ScaleAlong(axis, LayoutParam(PROP_LIST_SPACING)), axis, edge);
}

bool CScrollingContainer::FocusEndOfFocusList(SCROLL_AXIS axis, SCROLL_EDGE edge) {
    CView* target = NavigateFocus(edge == EDGE_START ? FOCUS_FIRST_ENABLED : FOCUS_LAST_ENABLED);
    if (!target) return false;
    Reveal(edge == EDGE_START ? panel_->GetFirstChild() : target, axis, edge);
    return Focus(target);
}
