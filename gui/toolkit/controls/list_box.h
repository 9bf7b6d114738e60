// A scrolling list of the options of its value record, with one highlighted row and one chosen row.
#pragma once

#include <vector>

#include "gui/toolkit/containers/scroll_view.h"
#include "gui/toolkit/controls/value_text.h"
#include "gui/toolkit/layouts/linear_layout.h"

// While a modal popup is active, choosing a row ends the modal loop in place of a report.
extern bool MODAL_POPUP_ACTIVE;
extern bool POPUP_CHOICE_MADE;
extern uint16_t POPUP_CHOICE_INDEX;

class CListBox final : public CControl {
public:
    static constexpr size_t kMaxVisibleRows = 10;

    explicit CListBox(CView* parent);

    // The rows made: one a line, or, where every row is one line high, only those for the lines in view, which are
    // bound to other lines as the list scrolls.
    std::span<CValueText* const> Rows() const { return rows_; }
    size_t LineCount() const;
    size_t ChosenIndex() const { return chosen_; }
    size_t HighlightedIndex() const { return highlighted_; }

    // Reports the row, or hands it to the modal popup that is waiting for it.
    void ChooseRow(uint32_t index);
    // Moves the highlight to the chosen row and scrolls that into sight.
    void ShowChosenRow();
    // Takes one of the PROP_LIST_ and PROP_ROW_ colours; other properties are ignored.
    void ApplyListColor(const PROPERTY_NODE& property);

    void OnPointerUpOutside(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    bool OnKeyAction(uint32_t action) override;
    void OnFocus() override;
    void OnBlur() override;
    // A row that loses the highlight announces a blur, but the focus has not left the list.
    void OnNotify(uint32_t /*code*/) override {}
    void OnXChanged() override { Arrange(); }
    void OnYChanged() override { Arrange(); }
    void OnWidthChanged() override;
    void OnHeightChanged() override;
    void SetProperties(PropertyList properties) override;
    void BindValue(ValueBytes value, uint32_t option = 0) override;
    void SetValueRecord(VALUE_RECORD record) override;
    CView* GetChildHost() override { return content_; }

private:
    void Arrange();
    int32_t RowWidth() const;
    void BuildRows();
    size_t RowsToMake() const;
    void SetRowCount(size_t count);
    void BindRows(size_t firstLine);
    void BindRowsInView();
    void FillRow(CValueText* row, size_t line);
    void FitHeightToRows();
    size_t VisibleRows() const;
    // The lines before the first that cannot be chosen.
    size_t OfferedRows() const;

    // Null for a line out of view.
    CValueText* RowOf(size_t line) const;
    // Within the content.
    int32_t LineTop(size_t line) const;
    int32_t LineHeight(size_t line) const;

    void Light(std::optional<size_t> line);
    void MoveHighlight(size_t index);
    std::optional<SCROLL_EDGE> HiddenEdge(size_t index) const;
    // How far the content must move for the line to lie inside that edge.
    int32_t DistanceToShow(size_t index, SCROLL_EDGE edge) const;
    void ScrollToHighlightAtOnce();
    bool MoveByKey(uint32_t action);
    size_t PageUpTarget() const;
    size_t PageDownTarget() const;
    void ChooseNeighbour(bool next);
    void ReportChoice(uint32_t index);
    void Cancel();

    CScrollView* scrollView_;
    CView* content_;
    CLinearLayout* stack_;
    // Where the content ends: below the last line, which may have no row.
    CView* end_;
    std::vector<CValueText*> rows_;
    size_t firstRowLine_ = 0;
    bool rowsInViewOnly_ = false;
    int32_t lineHeight_ = 0;  // of each line, where the rows are made only for the lines in view
    bool bindingRows_ = false;
    std::optional<size_t> litLine_;
    size_t chosen_ = 0;
    size_t highlighted_ = 0;
    PerLook<uint32_t> rowTextColors_{};
    PerLook<uint32_t> rowBackColors_{};
    bool closeOnOutsideRelease_ = false;
    bool oneLineRows_ = false;
    bool rowsUpToDate_ = false;  // with the options, the width and the properties
    bool heightPadded_ = false;
};
