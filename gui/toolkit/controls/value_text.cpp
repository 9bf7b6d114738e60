#include "gui/toolkit/controls/value_text.h"

CValueText::CValueText(CView* parent, int32_t width) : CTextItem(parent) {
    constexpr int32_t kRightReserve = 10;
    view_->SetWidth(width);
    view_->SetNeedsRender(false);
    view_->SetFocusable(true);
    text_->rightInset = kRightReserve;
    text_->breakAtWords = false;
    text_->GetView()->SetForeColor(kWhite);
}

void CValueText::OnActivate() {
    if (clickAction) clickAction->Invoke(rowIndex);
}

void CValueText::OnFocus() {
    focused_ = true;
    Refresh();
}

void CValueText::SetProperties(PropertyList properties) {
    CTextItem::SetProperties(properties);
    text_->GetView()->SetAutoSizeHeight(true);
    text_->GetView()->SetWidth(view_->GetParent()->GetWidth());
}
