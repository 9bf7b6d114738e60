#include "gui/toolkit/controls/label.h"

#include "gui/toolkit/view_updates.h"

void CLabel::SetProperties(PropertyList properties) {
    CCaptionedControl::SetProperties(properties);
    CView* textView = text_->GetView();
    for (const PROPERTY_NODE& property : properties) {
        switch (property.id) {
        case PROP_ACTIVATE_ON_FOCUS: activateOnFocus_ = property.Flag(); break;
        case PROP_REPORT_WHEN_NOT_FOCUSABLE: reportWhenNotFocusable_ = property.Flag(); break;
        case PROP_REPORT_HOVER: reportHover_ = property.Flag(); break;
        case PROP_AUTO_SIZE: textView->SetAutoSize(property.Flag()); break;
        case PROP_AUTO_SIZE_HEIGHT:
            textView->SetAutoSize(false);
            box_->SetAutoSizeHeight(true);
            break;
        case PROP_WRAP_TEXT:
            textView->SetAutoSize(false);
            textView->SetAutoSizeHeight(true);
            break;
        }
    }
}

void CLabel::BindValue(ValueBytes value, uint32_t option) {
    CControl::BindValue(std::move(value), option);
    if (value_.empty()) return;
    const std::u16string text = FormatBoundValue().value_or(u"");
    if (iconLayout_ == ICON_LAYOUT_ABOVE) {
        ShowTextUnderIcon(text);
    } else if (box_->GetAutoSize()) {
        ShowTextAndFit(text);
    } else if (IsIconBeside()) {
        ShowTextBesideIcon(text);
    } else {
        text_->SetText(text);
        GrowToText();
    }
}

void CLabel::SetText(std::u16string_view text) {
    if (box_->GetAutoSize()) {
        ShowTextAndFit(text);
    } else if (!IsIconBeside()) {
        text_->SetText(text);
    }
}

void CLabel::ShowTextUnderIcon(std::u16string_view text) {
    CView* textView = text_->GetView();
    UpdateWidth(textView, textWidth_);
    text_->SetText(text);
    if (!HasIcon()) return;
    UpdateSize(view_, textWidth_, icon_->GetHeight() + textView->GetHeight());
    UpdatePosition(icon_, textWidth_ / 2 - icon_->GetWidth() / 2, 0);
    UpdatePosition(box_, 0, icon_->GetHeight());
    UpdateSize(box_, textWidth_, textView->GetHeight());
    UpdatePosition(textView, textWidth_ / 2 - textView->GetWidth() / 2, 0);
}

void CLabel::ShowTextBesideIcon(std::u16string_view text) {
    CView* textView = text_->GetView();
    const int32_t room = view_->GetWidth() - icon_->GetWidth() - kIconGap;
    UpdateWidth(box_, room);
    UpdateWidth(textView, room);
    text_->SetText(text);
    if (HasIcon()) {
        UpdateWidth(box_, textView->GetWidth());
        PlaceIconBesideText();
    } else {
        UpdateWidth(view_, textView->GetWidth());
    }
}

void CLabel::GrowToText() {
    constexpr int32_t kPadding = 4;
    const int32_t textHeight = text_->GetView()->GetHeight();
    if (view_->GetAutoSizeHeight() && textHeight > view_->GetHeight()) view_->SetHeight(textHeight + kPadding);
}

void CLabel::Refresh() {
    CControl::Refresh();
    DISPLAY_STATE look = GetLook();
    const bool onlySelected = look == LOOK_NORMAL && selected_;
    if (onlySelected) look = LOOK_FOCUSED;
    ApplyForeColor(text_->GetView(), onlySelected ? selectedTextColor : textColors[look]);
    RefreshLooks(look, look);
}

void CLabel::OnPointerEnter(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (!HoverEnter(x, y, flags, hit)) return;
    CViewController::OnPointerEnter(x, y, flags, hit);
    if (reportHover_) ReportNumber(CONTROL_EVENT_POINTER_ENTERED, 0);
}

void CLabel::OnPointerLeave(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (!HoverLeave(x, y, flags, hit)) return;
    CViewController::OnPointerLeave(x, y, flags, hit);
    ReportPointerLeft();
}

void CLabel::OnFocus() {
    CControl::OnFocus();
    if (activateOnFocus_) {
        ActivateOnClick();
    } else {
        ReportNumber(CONTROL_EVENT_FOCUSED, 1);
    }
    Refresh();
}

void CLabel::OnBlur() {
    CControl::OnBlur();
    hovered_ = false;
    ReportPointerLeft();
    ReportNumber(CONTROL_EVENT_BLURRED, 0);
    Refresh();
}

void CLabel::OnClick(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* /*hit*/) {
    if (!activateOnFocus_) ActivateOnClick();
}

void CLabel::OnActivate() {
    const Ref<CView> keepAlive(view_);
    ReportActivate();
    Refresh();
}

void CLabel::ReportActivate() {
    // The owner takes down its tooltip before the activation opens another page.
    ReportPointerLeft();
    if (HasActionCode() && (view_->GetFocusable() || reportWhenNotFocusable_)) ReportAlways(CONTROL_EVENT_ACTIVATED);
}

void CLabel::ReportPointerLeft() {
    if (reportHover_) ReportNumber(CONTROL_EVENT_POINTER_LEFT, 1);
}
