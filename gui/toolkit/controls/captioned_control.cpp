#include "gui/toolkit/controls/captioned_control.h"

#include <algorithm>

#include "gui/toolkit/view_updates.h"

namespace {

constexpr int32_t kEdgeGap = 2;

}  // namespace

CCaptionedControl::CCaptionedControl(CView* parent)
    : CReactiveControl(parent),
      box_(new CView(innerView_)),
      icon_(new CView(innerView_)),
      text_(CreateTextView(box_, kDefaultFontSize, kDefaultTextColor)) {
    text_->GetView()->SetAutoSize(true);
    text_->GetView()->SetAutoSizeHeight(true);
    view_->SetFocusable(true);
}

void CCaptionedControl::OnWidthChanged() {
    CControl::OnWidthChanged();
    UpdateWidth(box_, innerView_->GetWidth());
}

void CCaptionedControl::OnHeightChanged() {
    CControl::OnHeightChanged();
    UpdateHeight(box_, innerView_->GetHeight());
}

void CCaptionedControl::OnActiveLeafChanged() {
    CControl::OnActiveLeafChanged();
    Refresh();
}

void CCaptionedControl::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    for (const PROPERTY_NODE& property : properties) ApplyCaptionProperty(property);
    ApplyFont(text_);

    CView* textView = text_->GetView();
    if (backColors[LOOK_NORMAL] == 0) backColors[LOOK_NORMAL] = view_->GetBackColor();
    if (textBackColor_ == 0) textBackColor_ = textView->GetBackColor();
    UpdateHeight(textView, view_->GetHeight());
    UpdateWidth(textView, view_->GetWidth() - textView->GetX());
}

void CCaptionedControl::ApplyCaptionProperty(const PROPERTY_NODE& property) {
    CView* textView = text_->GetView();
    switch (property.id) {
    case PROP_TEXT_ALIGN: textView->SetHAlign(property.U8()); break;
    case PROP_TEXT_VALIGN: textView->SetVAlign(property.U8()); break;
    case PROP_TEXT_X: textView->SetX(property.I32()); break;
    case PROP_AUTO_SIZE: textView->SetAutoSize(property.Flag()); break;
    case PROP_TEXT_BOX_AUTO_SIZE: box_->SetAutoSize(property.Flag()); break;
    case PROP_ICON_SIZE: UpdateSize(icon_, property.I32(), property.I32()); break;
    case PROP_ICON_LAYOUT: iconLayout_ = property.U8(); break;
    case PROP_TEXT_BACK_COLOR: textBackColor_ = property.U32(); break;
    case PROP_FOCUS_TEXT_BACK_COLOR: focusTextBackColor_ = property.U32(); break;
    case PROP_TEXT_WIDTH:
        textWidth_ = property.I32();
        view_->SetWidth(textWidth_);
        break;
    }
}

bool CCaptionedControl::HasIcon() const {
    return std::any_of(icons.begin(), icons.end(), [](const PICTURE_SOURCE& icon) { return icon.IsPresent(); });
}

void CCaptionedControl::ShowTextAndFit(std::u16string_view text) {
    CView* textView = text_->GetView();
    // The text wraps at the width of its box, which has shrunk to the text before.
    textView->SetWidth(textWidth_);
    text_->SetText(text);
    const int32_t width = textView->GetWidth();
    const bool withIcon = IsIconBeside() && HasIcon();
    UpdateWidth(view_, withIcon ? icon_->GetWidth() + kIconGap + width + 2 * kEdgeGap : width);
    UpdateWidth(box_, width);
    if (withIcon) PlaceIconBesideText();
}

void CCaptionedControl::PlaceIconBesideText() {
    const bool iconFirst = iconLayout_ == ICON_LAYOUT_BEFORE;
    CView* first = iconFirst ? icon_ : box_;
    UpdateX(first, kEdgeGap);
    UpdateX(iconFirst ? box_ : icon_, first->GetWidth() + kIconGap);

    const int32_t middle = view_->GetHeight() / 2;
    UpdateY(text_->GetView(), middle - text_->GetView()->GetHeight() / 2);
    if (icon_->GetHeight() < view_->GetHeight()) UpdateY(icon_, middle - icon_->GetHeight() / 2);
}

void CCaptionedControl::RefreshLooks(DISPLAY_STATE look, DISPLAY_STATE iconLook) {
    if (!ShowPicture(box_, pictures[look])) {
        if (look == LOOK_NORMAL) HidePicture(box_);
        if (look == LOOK_FOCUSED) {
            ApplyBackColor(view_, SelectionBackColor());
        } else {
            RefreshBackColor(look);
        }
    } else if (look == LOOK_NORMAL) {
        // Another look may have had a background in place of a picture.
        RefreshBackColor(look);
    }

    if (look == LOOK_FOCUSED || look == LOOK_FOCUS_HOVER) {
        ApplyBackColor(text_->GetView(), focusTextBackColor_);
    } else if (look != LOOK_DISABLED) {
        UpdateBackColor(text_->GetView(), textBackColor_);
    }
    if (iconLayout_ != ICON_LAYOUT_NONE) ShowPicture(icon_, icons[iconLook]);
}
