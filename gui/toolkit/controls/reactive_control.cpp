#include "gui/toolkit/controls/reactive_control.h"

#include <algorithm>

#include "engine/boot/key_actions.h"
#include "gui/toolkit/view_updates.h"

void CReactiveControl::OnFocus() {
    CControl::OnFocus();
    Refresh();
}

void CReactiveControl::OnBlur() {
    CControl::OnBlur();
    Refresh();
}

bool CReactiveControl::HoverEnter(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (IsInert() || hovered_) return false;
    CControl::OnPointerEnter(x, y, flags, hit);
    Refresh();
    return true;
}

bool CReactiveControl::HoverLeave(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (IsInert()) return false;
    CControl::OnPointerLeave(x, y, flags, hit);
    Refresh();
    return true;
}

bool CReactiveControl::ActivateOnEnter(uint32_t action) {
    if (action != KEY_ACTION_ENTER) return CControl::OnKeyAction(action);
    OnActivate();
    return true;
}

void CReactiveControl::ActivateOnClick() {
    if (!IsInert()) OnActivate();
}

CTextView* CReactiveControl::CreateTextView(CView* parent, int32_t size, uint32_t color) {
    auto* text = CreateController<CTextView>(parent);
    text->fontSize = ScaleY(size);
    text->GetView()->SetForeColor(color);
    return text;
}

void CReactiveControl::MakeSingleLine(CTextView* text) {
    text->multiLine = false;
    text->breakAtWords = false;
}

void CReactiveControl::ApplyFont(CTextView* text) const {
    if (font) text->font = font;
    if (fontSize != 0) text->fontSize = static_cast<int32_t>(fontSize);
    text->GetView()->Invalidate();
}

void CReactiveControl::ApplyTextProperty(CTextView* text, const PROPERTY_NODE& property) {
    switch (property.id) {
    case PROP_TEXT_ALIGN: text->horizontalAlign = property.U8(); break;
    case PROP_TEXT_X: text->GetView()->SetX(property.I32()); break;
    case PROP_TEXT_RIGHT_INSET: text->rightInset = property.I32(); break;
    }
}

std::optional<std::u16string> CReactiveControl::FormatBoundValue(uint8_t displayFlags) const {
    std::u16string text;
    if (value_.empty() || !FormatValue(value_, text, valueType_, displayFlags)) return std::nullopt;
    return text;
}

void CReactiveControl::FitAroundText(const CTextView* text, int32_t minimumHeight) {
    const CView* textView = text->GetView();
    const bool empty = text->GetText().empty();
    if (textView->GetAutoSizeHeight()) {
        const int32_t height = textView->GetHeight();
        UpdateHeight(view_, empty ? 0 : height > minimumHeight ? height + 2 * contentInsetY : minimumHeight);
    }
    if (textView->GetAutoSizeWidth()) UpdateWidth(view_, empty ? 0 : textView->GetWidth() + 2 * contentInsetX);
}

void CReactiveControl::RefreshBackColor(DISPLAY_STATE look) {
    if (look == LOOK_NORMAL || backColors[look] != 0) UpdateBackColor(view_, backColors[look]);
}

uint32_t CReactiveControl::SelectionBackColor() const {
    constexpr uint32_t kRgbMask = 0x00FFFFFF;
    constexpr uint32_t kFaintAlpha = 0x14000000;
    const uint32_t color = backColors[LOOK_FOCUSED];
    return focused_ || color == 0 ? color : (color & kRgbMask) | kFaintAlpha;
}
