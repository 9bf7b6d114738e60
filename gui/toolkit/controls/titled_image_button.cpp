#include "gui/toolkit/controls/titled_image_button.h"

#include "gui/toolkit/view_updates.h"

namespace {

constexpr int32_t kTitleSize = 9;
constexpr int32_t kRightEdge = 3;

}  // namespace

CTitledImageButton::CTitledImageButton(CView* parent)
    : CImageControl(parent), title_(CreateTextView(picture_, kTitleSize, kWhite)) {
    title_->GetView()->SetAutoSize(true);
}

void CTitledImageButton::SetProperties(PropertyList properties) {
    CImageControl::SetProperties(properties);
    for (const PROPERTY_NODE& property : properties) {
        if (property.id == PROP_TITLE_X) titleX_ = property.I32();
        if (property.id == PROP_TITLE_Y) titleY_ = property.I32();
    }
    ApplyBackColor(title_->GetView(), backColors[LOOK_NORMAL]);
    if (fontSize != 0) title_->fontSize = ScaleY(static_cast<int32_t>(fontSize));
}

void CTitledImageButton::BindValue(ValueBytes value, uint32_t option) {
    CControl::BindValue(std::move(value), option);
    if (value_.empty()) return;
    title_->SetText(ValueAsText(value_));
    CView* title = title_->GetView();
    if (titleX_ != kCentred || titleY_ != kCentred) return UpdatePosition(title, titleX_, titleY_);
    UpdatePosition(title, (innerView_->GetWidth() - kRightEdge) / 2 - title->GetWidth() / 2,
                   innerView_->GetHeight() / 2 - title->GetHeight() / 2);
}
