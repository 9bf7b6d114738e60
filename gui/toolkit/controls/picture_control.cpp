#include "gui/toolkit/controls/picture_control.h"

#include "gui/toolkit/view_updates.h"

CPictureControl::CPictureControl(CView* parent)
    : CReactiveControl(parent), picture_(new CView(innerView_)), overlay_(new CView(innerView_)) {}

void CPictureControl::OnWidthChanged() {
    CControl::OnWidthChanged();
    UpdateWidth(picture_, innerView_->GetWidth());
    UpdateWidth(overlay_, innerView_->GetWidth());
}

void CPictureControl::OnHeightChanged() {
    CControl::OnHeightChanged();
    UpdateHeight(picture_, innerView_->GetHeight());
    UpdateHeight(overlay_, innerView_->GetHeight());
}
