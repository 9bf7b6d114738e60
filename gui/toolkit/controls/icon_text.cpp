#include "gui/toolkit/controls/icon_text.h"

#include "engine/boot/key_actions.h"
#include "gui/toolkit/view_updates.h"
#include "platform/uefi/protocols/text_input.h"

namespace {

constexpr int32_t kIndicatorSize = 10;
constexpr int32_t kIndicatorMargin = 5;
constexpr int32_t kIndicatorStripWidth = 23;
constexpr uint8_t kSelectedAlpha = 100;

}  // namespace

void CIconText::SetProperties(PropertyList properties) {
    CCaptionedControl::SetProperties(properties);
    for (const PROPERTY_NODE& property : properties) {
        switch (property.id) {
        case PROP_AUTO_SIZE_HEIGHT: text_->GetView()->SetAutoSizeHeight(property.Flag()); break;
        case PROP_INDICATOR_ICON: indicatorIcon_ = property.U16(); break;
        case PROP_INDICATOR_HOVER_ICON:
            indicatorHoverIcon_ = property.U16();
            UpdateSize(indicator_, kIndicatorSize, kIndicatorSize);
            break;
        }
    }
}

void CIconText::BindValue(ValueBytes value, uint32_t option) {
    CControl::BindValue(std::move(value), option);
    if (value_.empty()) return;
    const std::u16string text = FormatBoundValue().value_or(u"");
    if (box_->GetAutoSize()) {
        ShowTextAndFit(text);
    } else {
        text_->SetText(text);
        if (IsIconBeside() && HasIcon()) PlaceIconBesideText();
    }
    UpdatePosition(indicator_, innerView_->GetWidth() - kIndicatorMargin - indicator_->GetWidth(),
                   innerView_->GetHeight() / 2 - indicator_->GetHeight() / 2);
}

void CIconText::Refresh() {
    DISPLAY_STATE look = GetDisplayState();
    const bool onlySelected = look == LOOK_NORMAL && selected_;
    if (onlySelected) look = LOOK_FOCUSED;
    ApplyForeColor(text_->GetView(), textColors[look]);
    RefreshLooks(look, look == LOOK_FOCUS_HOVER ? LOOK_HOVERED : look);
    box_->SetAlpha(onlySelected ? kSelectedAlpha : UINT8_MAX);
    if (look != LOOK_DISABLED) RefreshIndicator(hovered_);
}

void CIconText::RefreshIndicator(bool shown) {
    if (!shown || indicatorIcon_ == 0 || indicatorHoverIcon_ == 0) return HidePicture(indicator_);
    ShowPicture(indicator_, {overIndicator_ ? indicatorHoverIcon_ : indicatorIcon_, icons[LOOK_HOVERED].set});
}

bool CIconText::IsInIndicatorStrip(int32_t x, int32_t y) const {
    const int32_t width = innerView_->GetWidth();
    return x > width - kIndicatorStripWidth && x <= width && y >= 1 && y <= innerView_->GetHeight();
}

bool CIconText::IsOverIndicator(int32_t x, int32_t y) const {
    const int32_t right = innerView_->GetWidth() - kIndicatorMargin;
    const int32_t middle = innerView_->GetHeight() / 2;
    return x > right - kIndicatorSize && x <= right && y > middle - kIndicatorSize / 2 && y <= middle + kIndicatorSize;
}

void CIconText::OnPointerEnter(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (IsInert()) return;
    const bool wasOver = std::exchange(overIndicator_, IsOverIndicator(x, y));
    if (!HoverEnter(x, y, flags, hit) && wasOver != overIndicator_) Refresh();
    CViewController::OnPointerEnter(x, y, flags, hit);
}

void CIconText::OnPointerLeave(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    overIndicator_ = false;
    if (HoverLeave(x, y, flags, hit)) CViewController::OnPointerLeave(x, y, flags, hit);
}

void CIconText::OnClick(int32_t x, int32_t y, uint32_t /*flags*/, CView* /*hit*/) {
    if (!IsInert() && IsInIndicatorStrip(x, y)) ReportNumber(CONTROL_EVENT_ACTIVATED, ICON_TEXT_REMOVE);
}

void CIconText::OnThirdButton(int32_t x, int32_t y, uint32_t /*flags*/, CView* /*hit*/) {
    if (!IsInIndicatorStrip(x, y)) ActivateOnClick();
}

void CIconText::OnActivate() {
    const Ref<CView> keepAlive(view_);
    ReportNumber(CONTROL_EVENT_ACTIVATED, ICON_TEXT_GO_TO);
    Refresh();
}

bool CIconText::OnKeyAction(uint32_t action) {
    if (action == KEY_ACTION_ENTER) return true;
    const uint16_t scan = GetKeyScan();
    if (scan != SCAN_F4 && scan != SCAN_DELETE) return CControl::OnKeyAction(action);
    ReportNumber(CONTROL_EVENT_ACTIVATED, scan == SCAN_F4 ? ICON_TEXT_GO_TO : ICON_TEXT_REMOVE);
    return true;
}

void CIconText::OnBlur() {
    overIndicator_ = false;
    CCaptionedControl::OnBlur();
}
