#include "gui/toolkit/controls/text_item.h"

#include "gui/toolkit/view_updates.h"

CTextItem::CTextItem(CView* parent)
    : CReactiveControl(parent), text_(CreateTextView(innerView_, kDefaultFontSize, kDefaultTextColor)) {
    constexpr int32_t kDefaultWidth = 300;
    text_->verticalAlign = TEXT_VALIGN_TOP;
    text_->GetView()->SetAutoSizeHeight(true);
    text_->GetView()->SetWidth(kDefaultWidth);
}

void CTextItem::OnClick(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* /*hit*/) {
    if (IsInert()) return;
    Refresh();
    ReportAlways(CONTROL_EVENT_NEXT_FIELD);
}

void CTextItem::OnWidthChanged() {
    CControl::OnWidthChanged();
    OfferWidth(text_->GetView(), innerView_->GetWidth());
}

void CTextItem::OnHeightChanged() {
    CControl::OnHeightChanged();
    OfferHeight(text_->GetView(), innerView_->GetHeight());
}

void CTextItem::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    for (const PROPERTY_NODE& property : properties) {
        switch (property.id) {
        case PROP_TEXT_ALIGN: text_->horizontalAlign = property.U8(); break;
        case PROP_TEXT_VALIGN: text_->verticalAlign = property.U8(); break;
        case PROP_MIN_HEIGHT: minimumHeight_ = property.U16(); break;
        }
    }
    ApplyFont(text_);

    CView* textView = text_->GetView();
    ApplyBackColor(textView, backColors[LOOK_NORMAL]);
    if (backColors[LOOK_NORMAL] == 0) backColors[LOOK_NORMAL] = view_->GetBackColor();
    textView->SetAutoSizeHeight(view_->GetAutoSizeHeight());
    textView->SetAutoSizeWidth(view_->GetAutoSizeWidth());
    if (!textView->GetAutoSizeHeight()) minimumHeight_ = view_->GetHeight();
}

void CTextItem::BindValue(ValueBytes value, uint32_t option) {
    CControl::BindValue(std::move(value), option);
    if (!value_.empty()) {
        const std::u16string text = FormatBoundValue().value_or(u"");
        if (!text.empty() && minimumHeight_ != 0 && !text_->GetView()->GetAutoSizeHeight()) {
            UpdateHeight(text_->GetView(), minimumHeight_);
            UpdateHeight(view_, minimumHeight_);
        }
        text_->SetText(text);
    }
    FitAroundText(text_, minimumHeight_);
}

void CTextItem::Refresh() {
    const DISPLAY_STATE look = GetDisplayState();
    ApplyForeColor(text_->GetView(), textColors[look]);
    RefreshBackColor(look);
}
