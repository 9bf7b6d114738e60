#include "gui/toolkit/controls/combo_box.h"

#include <algorithm>
#include <utility>

#include "engine/boot/key_actions.h"
#include "gui/toolkit/containers/page_container.h"
#include "gui/toolkit/controls/option_markup.h"
#include "gui/toolkit/view_updates.h"

namespace {

constexpr int32_t kGapBelow = 2;
constexpr int32_t kGapAbove = 6;
constexpr uint8_t kDisabledArrowAlpha = 90;

}  // namespace

CComboBox::CComboBox(CView* parent)
    : CReactiveControl(parent),
      text_(CreateTextView(innerView_, kDefaultFontSize, kDefaultTextColor)),
      arrow_(CreateController<CLabel>(innerView_)),
      dropDown_(CreateController<CListBox>(view_)) {
    constexpr int32_t kDefaultTextWidth = 300;
    innerView_->SetClipChildren(false);
    frameColor = kWhite;
    RefreshDecoration();
    view_->SetFill(true);

    MakeSingleLine(text_);
    text_->horizontalAlign = TEXT_ALIGN_CENTER;
    text_->GetView()->SetAutoSizeHeight(true);
    text_->GetView()->SetWidth(kDefaultTextWidth);
    text_->GetView()->SetVAlign(ALIGN_CENTER);

    arrow_->SetActionCode(reinterpret_cast<uintptr_t>(this));
    arrow_->SetCallback(OnArrow);
    dropDown_->SetActionCode(reinterpret_cast<uintptr_t>(this));
    dropDown_->SetCallback(OnListChoice);
    SetDropDownShown(false);
}

CComboBox::~CComboBox() {
    if (open_) TransitionIdle = true;
}

void CComboBox::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    for (const PROPERTY_NODE& property : properties) {
        ApplyTextProperty(text_, property);
        ApplyOwnProperty(property);
        dropDown_->ApplyListColor(property);
    }
    ApplyFont(text_);
    ApplyBackColor(text_->GetView(), backColors[LOOK_NORMAL]);
    arrow_->pictures = pictures;
    arrow_->Refresh();
    dropDown_->font = font;
    dropDown_->fontSize = fontSize;
    dropDown_->textColors[LOOK_DISABLED] = textColors[LOOK_DISABLED];
    plainTextColors_ = textColors;
    plainFillColors_ = fillColors;
    Arrange();
}

void CComboBox::ApplyOwnProperty(const PROPERTY_NODE& property) {
    switch (property.id) {
    // The box has the focus whenever its drop-down shows.
    case PROP_FRAME_COLOR_FOCUSED: dropDown_->frameColor = property.U32(); break;
    case PROP_LIST_BACK_COLOR: dropDown_->fillColor = property.U32(); break;
    case PROP_OPEN_UPWARD: openUpwardWhenNeeded_ = property.Flag(); break;
    case PROP_ARROW_HEIGHT: arrow_->GetView()->SetHeight(property.I32()); break;
    case PROP_ARROW_WIDTH: arrow_->GetView()->SetWidth(property.I32()); break;
    }
}

void CComboBox::Arrange() {
    const int32_t width = view_->GetWidth();
    const int32_t height = view_->GetHeight();
    CView* arrow = arrow_->GetView();
    UpdateWidth(text_->GetView(), width - 6 * view_->GetMarginX() - arrow->GetWidth());
    UpdatePosition(arrow, width - 3 * view_->GetMarginX() - arrow->GetWidth(),
                   (height - arrow->GetHeight()) / 2 - view_->GetMarginY());
    // Its height comes with its rows.
    UpdateWidth(dropDown_->GetView(), width);
    UpdatePosition(dropDown_->GetView(), 0, height + ScaleY(kGapBelow));
}

void CComboBox::OnWidthChanged() {
    CControl::OnWidthChanged();
    Arrange();
}

void CComboBox::OnHeightChanged() {
    CControl::OnHeightChanged();
    Arrange();
}

void CComboBox::SetValueType(uint32_t type) {
    CControl::SetValueType(type);
    dropDown_->SetValueType(type);
}

void CComboBox::SetRecordKind(uint32_t kind) {
    CControl::SetRecordKind(kind);
    dropDown_->SetRecordKind(kind);
}

// Laying out a row for every option costs more than the rest of a form's row, and nobody sees the rows of a closed
// drop-down: they are brought up to date when it opens, or when a key steps through them.
void CComboBox::SetValueRecord(VALUE_RECORD record) {
    CControl::SetValueRecord(std::move(record));
    dropDownBehind_ = true;
    if (open_) CatchUpDropDown();
}

void CComboBox::BindValue(ValueBytes value, uint32_t option) {
    CControl::BindValue(std::move(value), option);
    dropDownBehind_ = true;
    if (open_) CatchUpDropDown();
    const size_t index = valueType_ == VALUE_TYPE_LIST ? ValueAs<uint16_t>(value_) : 0;
    if (!value_.empty() && index < record_.options.size()) ShowOption(index);
}

void CComboBox::CatchUpDropDown() {
    if (!std::exchange(dropDownBehind_, false)) return;
    dropDown_->SetValueRecord(record_);
    if (!value_.empty()) dropDown_->BindValue(value_);
}

CListBox* CComboBox::GetDropDown() {
    CatchUpDropDown();
    return dropDown_;
}

void CComboBox::ShowOption(size_t index) {
    const std::u16string& option = record_.options[index];
    std::u16string_view shown = record_.title ? *record_.title : option;
    textColors = plainTextColors_;
    fillColors = plainFillColors_;

    const std::optional<StatusOption> status = FindStatusOption(record_.options);
    statusMode_ = valueType_ == VALUE_TYPE_LIST && status && status->active;
    if (statusMode_) {
        shown = status->text;
        for (const DISPLAY_STATE look : {LOOK_NORMAL, LOOK_HOVERED, LOOK_FOCUSED, LOOK_FOCUS_HOVER}) {
            textColors[look] = status->color;
        }
    } else if (const std::optional<ColoredOption> colored = ParseColoredOption(option)) {
        shown = colored->text;
        textColors[LOOK_HOVERED] = colored->textColor;
        for (const DISPLAY_STATE look : {LOOK_NORMAL, LOOK_FOCUSED, LOOK_FOCUS_HOVER}) {
            textColors[look] = colored->textColor;
            fillColors[look] = colored->backColor;
        }
    }
    text_->SetText(shown);
    RefreshDecoration();
    Refresh();
}

// A status text has neither a frame nor an arrow.
void CComboBox::RefreshDecoration() {
    if (view_->GetShadow() == statusMode_) view_->SetShadow(!statusMode_);
    if (view_->GetFrame() == statusMode_) view_->SetFrame(!statusMode_);
    arrow_->SetState(statusMode_ ? CONTROL_STATE_HIDDEN : state_);
    const uint8_t arrowAlpha = state_ == CONTROL_STATE_DISABLED ? kDisabledArrowAlpha : UINT8_MAX;
    if (arrow_->GetView()->GetAlpha() != arrowAlpha) arrow_->GetView()->SetAlpha(arrowAlpha);
}

void CComboBox::SetState(uint32_t state) {
    SetStateAndRefresh(state);
    if (open_ && IsInert()) Close();
    RefreshDecoration();
}

// A look counts only when it has a text colour.
DISPLAY_STATE CComboBox::GetColoredLook() const {
    if (state_ == CONTROL_STATE_DISABLED && textColors[LOOK_DISABLED] != 0) return LOOK_DISABLED;
    if (hovered_ && textColors[LOOK_HOVERED] != 0) return focused_ ? LOOK_FOCUS_HOVER : LOOK_HOVERED;
    return focused_ && textColors[LOOK_FOCUSED] != 0 ? LOOK_FOCUSED : LOOK_NORMAL;
}

void CComboBox::Refresh() {
    const DISPLAY_STATE look = GetColoredLook();
    const bool hoverColor = look == LOOK_FOCUS_HOVER && textColors[look] == 0;
    ApplyForeColor(text_->GetView(), textColors[hoverColor ? LOOK_HOVERED : look]);

    const uint32_t frame = frameColors[look] != 0 ? frameColors[look] : frameColor;
    const uint32_t fill = fillColors[look] != 0 ? fillColors[look] : fillColor;
    if (frame == frameColor && fill == fillColor) return;
    frameColor = frame;
    fillColor = fill;
    view_->Invalidate();
}

void CComboBox::SetDropDownShown(bool shown) {
    CView* list = dropDown_->GetView();
    list->SetVisible(shown);
    list->SetFocusable(shown);
    list->SetHitTestable(shown);
    shown ? list->BringToFront() : list->SendToBack();
}

// The room is that of the list or the page around the box's row.
int32_t CComboBox::DropDownY() const {
    const int32_t below = view_->GetHeight() + ScaleY(kGapBelow);
    const CView* row = view_->GetControlledAncestor();
    const CView* room = row ? row->GetControlledAncestor() : nullptr;
    if (!openUpwardWhenNeeded_ || !room) return below;

    const int32_t height = dropDown_->GetView()->GetHeight();
    const int32_t top = room->LocalYOf(view_);
    if (top + below + height <= room->GetHeight()) return below;
    const int32_t above = -height - ScaleY(kGapAbove);
    // Better to cover the box than to have the first options cut off.
    return room->GetClipChildren() ? std::max(above, -top) : above;
}

void CComboBox::Open() {
    CatchUpDropDown();
    UpdatePosition(dropDown_->GetView(), 0, DropDownY());
    SetDropDownShown(true);
    dropDown_->ShowChosenRow();
    // The drop-down must cover the rows that follow this one.
    if (CView* row = view_->GetControlledAncestor()) row->BringToFront();
    view_->BringToFront();
    open_ = true;
    TransitionIdle = false;
}

void CComboBox::Close() {
    open_ = false;
    SetDropDownShown(false);
    CView* parent = view_->GetParent();
    if (parent && parent->GetLayout()) parent->GetLayout()->ApplyItemOrder(parent);
    view_->NotifyParent(NOTIFY_ITEM_ORDER);
    view_->NotifyParent(NOTIFY_REPAINT);
    TransitionIdle = true;
}

void CComboBox::OnArrow(uint64_t actionCode, CONTROL_EVENT* event, void* /*value*/) {
    auto* box = reinterpret_cast<CComboBox*>(actionCode);
    if (event->code != CONTROL_EVENT_ACTIVATED) return;
    if (box->open_) return box->Close();
    CEventManager::Instance().SetFocus(box->view_);
    box->Open();
}

void CComboBox::OnListChoice(uint64_t actionCode, CONTROL_EVENT* event, void* value) {
    auto* box = reinterpret_cast<CComboBox*>(actionCode);
    if (box->open_) box->Close();
    if (event->code == CONTROL_EVENT_ACTIVATED) box->ReportAlways(CONTROL_EVENT_ACTIVATED, value);
}

bool CComboBox::OnKeyAction(uint32_t action) {
    if (open_) {
        if (action != KEY_ACTION_LEFT && action != KEY_ACTION_RIGHT) return dropDown_->OnKeyAction(action);
        Close();
        return true;
    }
    if (action == KEY_ACTION_ENTER) {
        Open();
        return true;
    }
    if (action != KEY_ACTION_PLUS && action != KEY_ACTION_MINUS) return CControl::OnKeyAction(action);
    // Step from the option that is shown, not from where a cancelled drop-down left its highlight.
    CatchUpDropDown();
    dropDown_->ShowChosenRow();
    return dropDown_->OnKeyAction(action);
}

void CComboBox::OnClick(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* /*hit*/) {
    if (IsInert()) return;
    Refresh();
    open_ ? Close() : Open();
}

void CComboBox::OnPointerUpOutside(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* hit) {
    if (IsInert() || !open_ || !hit || hit == arrow_->GetView()) return;
    if (!dropDown_->GetInnerView()->Contains(hit)) Close();
}

void CComboBox::OnBlur() {
    CControl::OnBlur();
    if (open_) Close();
    Refresh();
}
