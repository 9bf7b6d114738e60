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
    const Ref<CLinearLayout> stack = MakeRef<CLinearLayout>(AXIS_VERTICAL);
    content_->SetLayout(stack.get());
    stack_ = stack.get();
    end_ = new CView(content_);
    end_->SetLayoutExempt(true);
    scrollView_->SetContent(content_);
    // The scroll bar, a drag and the keys all move the content; the rows follow it to the lines in view.
    content_->Watch(VIEW_Y_CHANGED, [this] { BindRowsInView(); });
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
    if (rowsInViewOnly_ && rows_.size() < RowsToMake()) BuildRows();
}

// The rows lie inside the frame.
void CListBox::Arrange() {
    CView* viewport = scrollView_->GetView();
    UpdatePosition(viewport, innerView_->GetX() + 1, innerView_->GetY() + inset);
    UpdateSize(viewport, RowWidth(), std::max(innerView_->GetHeight() - 2 * inset, 0));
    UpdateX(content_, innerView_->GetX() + 1);
}

int32_t CListBox::RowWidth() const { return std::max(innerView_->GetWidth() - kSidePadding, 0); }

size_t CListBox::LineCount() const {
    const std::vector<std::u16string>& options = record_.options;
    return options.size() - (FindStatusOption(options) ? 1 : 0);
}

size_t CListBox::VisibleRows() const { return std::min(LineCount(), kMaxVisibleRows); }

size_t CListBox::OfferedRows() const { return std::min(record_.firstUnoffered.value_or(LineCount()), LineCount()); }

CValueText* CListBox::RowOf(size_t line) const {
    return line >= firstRowLine_ && line - firstRowLine_ < rows_.size() ? rows_[line - firstRowLine_] : nullptr;
}

// Only a list of one-line rows has lines without a row, and those are all as high as its rows.
int32_t CListBox::LineTop(size_t line) const {
    if (const CValueText* row = RowOf(line)) return row->GetView()->GetY();
    return static_cast<int32_t>(line) * lineHeight_;
}

int32_t CListBox::LineHeight(size_t line) const {
    if (const CValueText* row = RowOf(line)) return row->GetView()->GetHeight();
    return lineHeight_;
}

void CListBox::SetValueRecord(VALUE_RECORD record) {
    // Every refresh of a form hands each of its lists the same options again.
    if (record.options != record_.options || record.firstUnoffered != record_.firstUnoffered) rowsUpToDate_ = false;
    CControl::SetValueRecord(std::move(record));
    if (record_.kind != RECORD_LIST) return;
    if (!rowsUpToDate_) BuildRows();
    FitHeightToRows();
}

// A folder can hold thousands of files. Rows of one line are all as high, so they are made only for the lines in
// view; rows that may wrap are made for every line, and stacked once, when all of them are there.
void CListBox::BuildRows() {
    rowsInViewOnly_ = oneLineRows_;
    {
        bindingRows_ = true;
        ScopedLayoutHold hold(content_);
        if (rowsInViewOnly_ && LineCount() != 0) {
            // The first row tells how high every line is, and so how many rows the view needs.
            SetRowCount(1);
            FillRow(rows_[0], 0);
            lineHeight_ = std::max(rows_[0]->GetView()->GetHeight(), 1);
        }
        SetRowCount(RowsToMake());
        BindRows(std::min(firstRowLine_, LineCount() - rows_.size()));
        bindingRows_ = false;
    }
    if (highlighted_ >= OfferedRows()) highlighted_ = 0;
    if (focused_ && !rows_.empty()) Light(highlighted_);
    rowsUpToDate_ = true;
    BindRowsInView();
}

// Enough for a view that is scrolled part of a line.
size_t CListBox::RowsToMake() const {
    if (!rowsInViewOnly_ || lineHeight_ <= 0) return LineCount();
    const auto linesInView = static_cast<size_t>(scrollView_->GetView()->GetHeight() / lineHeight_);
    return std::min(LineCount(), std::max(linesInView, kMaxVisibleRows) + 1);
}

void CListBox::BindRows(size_t firstLine) {
    firstRowLine_ = firstLine;
    for (size_t index = 0; index < rows_.size(); ++index) {
        CValueText* row = rows_[index];
        FillRow(row, firstRowLine_ + index);
        // A row keeps its light when it is bound to another line, or made anew for the lit one.
        const bool lit = litLine_ == firstRowLine_ + index;
        if (row->IsFocused() != lit) lit ? row->OnFocus() : row->OnBlur();
    }
    // The lines above and below the rows take their room, so that the scroll bar and the scrolling stay the same.
    stack_->start = rowsInViewOnly_ ? static_cast<int32_t>(firstRowLine_) * lineHeight_ : 0;
    end_->SetY(rowsInViewOnly_ ? static_cast<int32_t>(LineCount()) * lineHeight_ : 0);
    content_->Relayout();
}

void CListBox::BindRowsInView() {
    // New lines wait for their rows to be built.
    if (!rowsInViewOnly_ || rows_.empty() || bindingRows_ || rows_.size() > LineCount()) return;
    const int32_t scrolled = std::max(-content_->GetY(), 0);
    const size_t firstLine = std::min(static_cast<size_t>(scrolled / lineHeight_), LineCount() - rows_.size());
    if (firstLine == firstRowLine_) return;
    // Moving the rows may size the content, which may move it again.
    bindingRows_ = true;
    BindRows(firstLine);
    bindingRows_ = false;
}

void CListBox::SetRowCount(size_t count) {
    if (rows_.size() > count) {
        // A folder's thousands of rows go together, the last first; without room to list them they go one by one,
        // only slower.
        std::vector<CView*> gone;
        const bool together = TryReserve(gone, rows_.size() - count);
        for (size_t index = rows_.size(); index-- > count;) {
            CView* view = rows_[index]->GetView();
            together ? gone.push_back(view) : content_->RemoveChild(view);
        }
        rows_.resize(count);
        content_->RemoveChildren(gone);
    }
    while (rows_.size() < count) {
        auto* row = CreateController<CValueText>(content_, RowWidth());
        row->clickAction = MakeClickAction(this, &CListBox::ChooseRow);
        row->SetValueType(VALUE_TYPE_TEXT);
        rows_.push_back(row);
    }
}

void CListBox::FillRow(CValueText* row, size_t line) {
    std::u16string_view option = record_.options[line];
    const bool offered = line < OfferedRows();
    if (std::exchange(row->rowIndex, static_cast<uint32_t>(line)) != line) row->ForgetHover();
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
    const int32_t width = RowWidth() - (LineCount() > kMaxVisibleRows ? kScrollBarRoom : 0);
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
    if (chosen_ >= LineCount()) return;
    const bool moved = std::exchange(highlighted_, chosen_) != chosen_;
    // An open drop-down is lit without having the focus.
    if (litLine_) Light(highlighted_);
    if (moved) ScrollToHighlightAtOnce();
}

void CListBox::Light(std::optional<size_t> line) {
    if (line == litLine_) return;
    if (CValueText* row = litLine_ ? RowOf(*litLine_) : nullptr) row->OnBlur();
    litLine_ = line;
    if (CValueText* row = litLine_ ? RowOf(*litLine_) : nullptr) row->OnFocus();
}

std::optional<SCROLL_EDGE> CListBox::HiddenEdge(size_t index) const {
    const int32_t top = innerView_->LocalYOf(content_) + LineTop(index);
    if (top < 0) return EDGE_START;
    if (top + LineHeight(index) > innerView_->GetHeight()) return EDGE_END;
    return std::nullopt;
}

int32_t CListBox::DistanceToShow(size_t index, SCROLL_EDGE edge) const {
    const int32_t margin = ScaleY(inset);
    const int32_t top = innerView_->LocalYOf(content_) + LineTop(index);
    const int32_t room = innerView_->GetHeight() - LineHeight(index);
    return (edge == EDGE_START ? margin : room - margin) - top;
}

void CListBox::MoveHighlight(size_t index) {
    highlighted_ = index;
    Light(index);
    if (const std::optional<SCROLL_EDGE> edge = HiddenEdge(index)) {
        AnimateScrollBy(content_, DistanceToShow(index, *edge));
    }
}

void CListBox::ScrollToHighlightAtOnce() {
    if (const std::optional<SCROLL_EDGE> edge = HiddenEdge(highlighted_)) {
        ScrollBy(content_, DistanceToShow(highlighted_, *edge));
    }
}

void CListBox::ShowChosenRow() {
    if (LineCount() == 0) return;
    highlighted_ = chosen_ < OfferedRows() ? chosen_ : 0;
    Light(highlighted_);
    ScrollToHighlightAtOnce();
}

bool CListBox::OnKeyAction(uint32_t action) {
    switch (action) {
    case KEY_ACTION_TAB: return CControl::OnKeyAction(action);
    case KEY_ACTION_ESCAPE:
        if (chosen_ < LineCount()) Light(chosen_);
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
    for (size_t index = highlighted_; index < LineCount(); --index) {
        if (HiddenEdge(index) == EDGE_START) return index - std::min(index, VisibleRows() - 1);
    }
    return highlighted_;
}

size_t CListBox::PageDownTarget() const {
    for (size_t index = highlighted_; index < LineCount(); ++index) {
        if (HiddenEdge(index) == EDGE_END) return std::min(index + VisibleRows(), LineCount()) - 1;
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
    if (LineCount() != 0) Light(highlighted_);
}

void CListBox::OnBlur() {
    CControl::OnBlur();
    Light(std::nullopt);
}
