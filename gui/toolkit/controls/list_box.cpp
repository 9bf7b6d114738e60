#include "gui/toolkit/controls/list_box.h"

#include <algorithm>

#include "engine/boot/key_actions.h"
#include "gui/toolkit/controls/click_action.h"
#include "gui/toolkit/controls/option_markup.h"
#include "gui/toolkit/layouts/axis.h"
#include "gui/toolkit/layouts/linear_layout.h"
#include "platform/runtime/fallible.h"

bool MODAL_POPUP_ACTIVE = false;
bool POPUP_CHOICE_MADE = false;
uint16_t POPUP_CHOICE_INDEX = 0;

namespace {

constexpr int32_t kTextIndent = 10;
constexpr int32_t kScrollBarRoom = 14;
constexpr int32_t kSidePadding = 4;
constexpr int32_t kVerticalPadding = 8;
constexpr uint32_t kUnofferedTextColor = 0xFF727271;

}  // namespace

CListBox::CListBox(CView* parent)
    : CControl(parent),
      scrollView_(CreateController<CScrollView>(innerView_, SCROLL_VERTICAL)),
      content_(new CView(scrollView_->GetView())) {
    frameColor = 0xFFFFFFFF;
    fillColor = 0xFF000000;
    view_->SetShadow(true);
    view_->SetFrame(true);
    view_->SetFill(true);
    content_->SetAutoSize(true);
    content_->SetAutoSizeHeight(true);
    content_->SetLayout(MakeRef<CLinearLayout>(AXIS_VERTICAL).get());
    scrollView_->SetContent(content_);
    Arrange();
}

void CListBox::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    for (const PROPERTY_NODE& property : properties) {
        ApplyListColor(property);
        if (property.id == PROP_FRAME_COLOR_NORMAL) frameColor = property.U32();
        if (property.id == PROP_FILL_COLOR_NORMAL) fillColor = property.U32();
        if (property.id == PROP_CLOSE_ON_OUTSIDE_RELEASE) closeOnOutsideRelease_ = property.Flag();
        if (property.id == PROP_ONE_LINE_ROWS) oneLineRows_ = property.Flag();
        if (property.id == PROP_CONTENT_AUTO_SIZE) {
            content_->SetAutoSize(property.Flag());
            content_->SetAutoSizeHeight(property.Flag());
        }
    }
    rowsUpToDate_ = heightPadded_ = false;
    Arrange();
}

void CListBox::ApplyListColor(const PROPERTY_NODE& property) {
    const uint32_t color = property.U32();
    switch (property.id) {
    case PROP_LIST_TEXT_COLOR: textColors[LOOK_NORMAL] = color; break;
    case PROP_LIST_BACK_COLOR: backColors[LOOK_NORMAL] = color; break;
    case PROP_LIST_TEXT_COLOR_FOCUSED: textColors[LOOK_FOCUSED] = color; break;
    case PROP_LIST_BACK_COLOR_FOCUSED: backColors[LOOK_FOCUSED] = color; break;
    case PROP_LIST_TEXT_COLOR_HOVER: textColors[LOOK_HOVERED] = color; break;
    case PROP_LIST_BACK_COLOR_HOVER: backColors[LOOK_HOVERED] = color; break;
    case PROP_ROW_TEXT_COLOR: rowTextColors_[LOOK_NORMAL] = color; break;
    case PROP_ROW_BACK_COLOR: rowBackColors_[LOOK_NORMAL] = color; break;
    case PROP_ROW_TEXT_COLOR_FOCUSED: rowTextColors_[LOOK_FOCUSED] = color; break;
    case PROP_ROW_BACK_COLOR_FOCUSED: rowBackColors_[LOOK_FOCUSED] = color; break;
    case PROP_ROW_TEXT_COLOR_HOVER: rowTextColors_[LOOK_HOVERED] = color; break;
    case PROP_ROW_BACK_COLOR_HOVER: rowBackColors_[LOOK_HOVERED] = color; break;
    case PROP_ROW_TEXT_COLOR_FOCUS_HOVER: rowTextColors_[LOOK_FOCUS_HOVER] = color; break;
    case PROP_ROW_BACK_COLOR_FOCUS_HOVER: rowBackColors_[LOOK_FOCUS_HOVER] = color; break;
    default: return;
    }
    rowsUpToDate_ = false;
}

void CListBox::OnWidthChanged() {
    CControl::OnWidthChanged();
    rowsUpToDate_ = false;
    OfferWidth(content_, RowWidth());
    Arrange();
}

void CListBox::OnHeightChanged() {
    CControl::OnHeightChanged();
    OfferHeight(content_, innerView_->GetHeight());
    Arrange();
}

// The rows lie inside the frame.
void CListBox::Arrange() {
    CView* viewport = scrollView_->GetView();
    UpdatePosition(viewport, innerView_->GetX() + 1, innerView_->GetY() + inset);
    UpdateSize(viewport, RowWidth(), std::max(innerView_->GetHeight() - 2 * inset, 0));
    UpdateX(content_, innerView_->GetX() + 1);
}

int32_t CListBox::RowWidth() const { return std::max(innerView_->GetWidth() - kSidePadding, 0); }

size_t CListBox::VisibleRows() const { return std::min(rows_.size(), kMaxVisibleRows); }

size_t CListBox::OfferedRows() const { return std::min(record_.firstUnoffered.value_or(rows_.size()), rows_.size()); }

void CListBox::SetValueRecord(VALUE_RECORD record) {
    // Every refresh of a form hands each of its lists the same options again.
    if (record.options != record_.options || record.firstUnoffered != record_.firstUnoffered) rowsUpToDate_ = false;
    CControl::SetValueRecord(std::move(record));
    if (record_.kind != RECORD_LIST) return;
    if (!rowsUpToDate_) BuildRows();
    FitHeightToRows();
}

void CListBox::BuildRows() {
    const std::vector<std::u16string>& options = record_.options;
    {
        // A folder can hold thousands of files: the rows are stacked once, when all of them are there.
        ScopedLayoutHold hold(content_);
        SetRowCount(options.size() - (FindStatusOption(options) ? 1 : 0));
        const size_t offered = OfferedRows();
        for (size_t index = 0; index < rows_.size(); ++index) FillRow(rows_[index], options[index], index < offered);
    }
    if (highlighted_ >= OfferedRows()) highlighted_ = 0;
    if (focused_ && !rows_.empty()) Light(rows_[highlighted_]);
    rowsUpToDate_ = true;
}

void CListBox::SetRowCount(size_t count) {
    if (rows_.size() > count) {
        // A folder's thousands of rows go together, the last first; without room to list them they go one by one,
        // only slower.
        std::vector<CView*> gone;
        const bool together = TryReserve(gone, rows_.size() - count);
        for (size_t index = rows_.size(); index-- > count;) {
            if (rows_[index] == litRow_) litRow_ = nullptr;
            CView* view = rows_[index]->GetView();
            together ? gone.push_back(view) : content_->RemoveChild(view);
        }
        rows_.resize(count);
        content_->RemoveChildren(gone);
    }
    while (rows_.size() < count) {
        auto* row = CreateController<CValueText>(content_, RowWidth());
        row->rowIndex = static_cast<uint32_t>(rows_.size());
        row->clickAction = MakeClickAction(this, &CListBox::ChooseRow);
        row->SetValueType(VALUE_TYPE_TEXT);
        rows_.push_back(row);
    }
}

void CListBox::FillRow(CValueText* row, std::u16string_view option, bool offered) {
    for (size_t look = 0; look < LOOK_COUNT; ++look) {
        row->textColors[look] = rowTextColors_[look] != 0 ? rowTextColors_[look] : textColors[look];
        row->backColors[look] = rowBackColors_[look] != 0 ? rowBackColors_[look] : backColors[look];
    }
    if (row->textColors[LOOK_DISABLED] == 0) row->textColors[LOOK_DISABLED] = kUnofferedTextColor;
    // A disabled row takes no pointer events, so only the keys need to pass it by.
    row->SetState(offered ? CONTROL_STATE_NORMAL : CONTROL_STATE_DISABLED);
    if (const std::optional<ColoredOption> colored = ParseColoredOption(option)) {
        option = colored->text;
        row->textColors[LOOK_NORMAL] = colored->textColor;
        row->backColors[LOOK_NORMAL] = colored->backColor;
    }

    CTextView* text = row->GetTextView();
    text->font = font;
    if (fontSize != 0) text->fontSize = static_cast<int32_t>(fontSize);
    text->verticalAlign = TEXT_VALIGN_CENTER;
    // A row's background would hide the scroll bar.
    const int32_t width = RowWidth() - (rows_.size() > kMaxVisibleRows ? kScrollBarRoom : 0);
    UpdateWidth(row->GetView(), width);
    UpdateWidth(text->GetView(), width - kTextIndent);
    UpdateX(text->GetView(), kTextIndent);
    std::u16string cut;
    if (oneLineRows_) {
        const int32_t room = width - kTextIndent - 2 * text->horizontalInset - text->rightInset;
        cut = CutToWidth(option, text->MakePaint(), static_cast<float>(room));
        option = cut;
    }
    row->BindValue(MakeTextValue(option));
    row->Refresh();
}

void CListBox::FitHeightToRows() {
    if (!content_->GetAutoSizeHeight()) {
        if (!std::exchange(heightPadded_, true)) view_->SetHeight(innerView_->GetHeight() + kVerticalPadding);
        return;
    }
    int32_t height = 0;
    for (const CValueText* row : Rows().first(VisibleRows())) height += row->GetView()->GetHeight();
    if (height > 0) UpdateHeight(view_, height + kVerticalPadding);
}

void CListBox::BindValue(ValueBytes value, uint32_t option) {
    CControl::BindValue(std::move(value), option);
    if (value_.empty() || valueType_ != VALUE_TYPE_LIST) return;
    chosen_ = ValueAs<uint16_t>(value_);
    if (chosen_ >= rows_.size()) return;
    const bool moved = std::exchange(highlighted_, chosen_) != chosen_;
    // An open drop-down is lit without having the focus.
    if (litRow_) Light(rows_[highlighted_]);
    if (moved) ScrollToHighlightAtOnce();
}

void CListBox::Light(CValueText* row) {
    if (row == litRow_) return;
    if (litRow_) litRow_->OnBlur();
    litRow_ = row;
    if (litRow_) litRow_->OnFocus();
}

std::optional<SCROLL_EDGE> CListBox::HiddenEdge(size_t index) const {
    for (const SCROLL_EDGE edge : {EDGE_START, EDGE_END}) {
        if (Overhangs(AXIS_VERTICAL, edge, rows_[index]->GetView(), innerView_)) return edge;
    }
    return std::nullopt;
}

void CListBox::MoveHighlight(size_t index) {
    highlighted_ = index;
    Light(rows_[index]);
    if (const std::optional<SCROLL_EDGE> edge = HiddenEdge(index)) {
        AnimateAlignChild(content_, rows_[index]->GetView(), innerView_, ScaleY(inset), AXIS_VERTICAL, *edge);
    }
}

void CListBox::ScrollToHighlightAtOnce() {
    if (const std::optional<SCROLL_EDGE> edge = HiddenEdge(highlighted_)) {
        AlignChild(content_, rows_[highlighted_]->GetView(), innerView_, ScaleY(inset), *edge);
    }
}

void CListBox::ShowChosenRow() {
    if (rows_.empty()) return;
    highlighted_ = chosen_ < OfferedRows() ? chosen_ : 0;
    Light(rows_[highlighted_]);
    ScrollToHighlightAtOnce();
}

bool CListBox::OnKeyAction(uint32_t action) {
    switch (action) {
    case KEY_ACTION_TAB: return CControl::OnKeyAction(action);
    case KEY_ACTION_ESCAPE:
        if (chosen_ < rows_.size()) Light(rows_[chosen_]);
        Cancel();
        return true;
    case KEY_ACTION_ENTER:
        if (OfferedRows() != 0) ChooseRow(static_cast<uint32_t>(highlighted_));
        return true;
    case KEY_ACTION_PLUS:
    case KEY_ACTION_MINUS:
        if (OfferedRows() != 0) ChooseNeighbour(action == KEY_ACTION_PLUS);
        return true;
    default: return MoveByKey(action);
    }
}

bool CListBox::MoveByKey(uint32_t action) {
    const size_t last = OfferedRows() - 1;
    size_t target = highlighted_;
    switch (action) {
    case KEY_ACTION_UP: target = highlighted_ == 0 ? 0 : highlighted_ - 1; break;
    case KEY_ACTION_DOWN: target = std::min(highlighted_ + 1, last); break;
    case KEY_ACTION_PAGE_UP: target = PageUpTarget(); break;
    case KEY_ACTION_PAGE_DOWN: target = PageDownTarget(); break;
    case KEY_ACTION_HOME: target = 0; break;
    case KEY_ACTION_END: target = last; break;
    default: return false;
    }
    if (OfferedRows() != 0) MoveHighlight(std::min(target, last));
    return true;
}

// The page keys bring in the page that starts with the first row out of sight. Without such a row they do nothing.
size_t CListBox::PageUpTarget() const {
    for (size_t index = highlighted_; index < rows_.size(); --index) {
        if (HiddenEdge(index) == EDGE_START) return index - std::min(index, VisibleRows() - 1);
    }
    return highlighted_;
}

size_t CListBox::PageDownTarget() const {
    for (size_t index = highlighted_; index < rows_.size(); ++index) {
        if (HiddenEdge(index) == EDGE_END) return std::min(index + VisibleRows(), rows_.size()) - 1;
    }
    return highlighted_;
}

// Works in a closed drop-down too, which is not focusable.
void CListBox::ChooseNeighbour(bool next) {
    const size_t offered = OfferedRows();
    chosen_ = (highlighted_ + (next ? 1 : offered - 1)) % offered;
    ShowChosenRow();
    ReportChoice(static_cast<uint32_t>(chosen_));
}

void CListBox::ChooseRow(uint32_t index) {
    if (view_->GetFocusable() && index < OfferedRows()) ReportChoice(index);
}

void CListBox::ReportChoice(uint32_t index) {
    if (!callback_) return;
    POPUP_CHOICE_INDEX = static_cast<uint16_t>(index);
    if (!MODAL_POPUP_ACTIVE) return ReportAlways(CONTROL_EVENT_ACTIVATED, &index);
    POPUP_CHOICE_MADE = true;
    CEventManager::Instance().modalExit = true;
}

void CListBox::Cancel() {
    if (view_->GetFocusable()) ReportAlways(CONTROL_EVENT_CANCELLED);
}

void CListBox::OnPointerUpOutside(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* hit) {
    // A release on one of the rows is outside the focused view, but it is a choice.
    if (closeOnOutsideRelease_ && !(hit && view_->Contains(hit))) Cancel();
}

void CListBox::OnFocus() {
    CControl::OnFocus();
    if (!rows_.empty()) Light(rows_[highlighted_]);
}

void CListBox::OnBlur() {
    CControl::OnBlur();
    Light(nullptr);
}
