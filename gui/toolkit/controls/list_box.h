// A scrolling list of the options of its value record, with one highlighted row and one chosen row.
#pragma once

#include <vector>

#include "gui/toolkit/containers/scroll_view.h"
#include "gui/toolkit/controls/value_text.h"

// While a modal popup is active, choosing a row ends the modal loop in place of a report.
extern bool MODAL_POPUP_ACTIVE;
extern bool POPUP_CHOICE_MADE;
extern uint16_t POPUP_CHOICE_INDEX;

class CListBox final : public CControl {
public:
    static constexpr size_t kMaxVisibleRows = 10;

    explicit CListBox(CView* parent);

    std::span<CValueText* const> Rows() const { return rows_; }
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
    void SetRowCount(size_t count);
    void FillRow(CValueText* row, std::u16string_view option, bool offered);
    void FitHeightToRows();
    size_t VisibleRows() const;
    // The rows before the first that cannot be chosen.
    size_t OfferedRows() const;

    void Light(CValueText* row);
    void MoveHighlight(size_t index);
    std::optional<SCROLL_EDGE> HiddenEdge(size_t index) const;
    void ScrollToHighlightAtOnce();
    bool MoveByKey(uint32_t action);
    size_t PageUpTarget() const;
    size_t PageDownTarget() const;
    void ChooseNeighbour(bool next);
    void ReportChoice(uint32_t index);
    void Cancel();

    CScrollView* scrollView_;
    CView* content_;
    std::vector<CValueText*> rows_;
    CValueText* litRow_ = nullptr;
    size_t chosen_ = 0;
    size_t highlighted_ = 0;
    PerLook<uint32_t> rowTextColors_{};
    PerLook<uint32_t> rowBackColors_{};
    bool closeOnOutsideRelease_ = false;
    bool oneLineRows_ = false;
    bool rowsUpToDate_ = false;  // with the options, the width and the properties
    bool heightPadded_ = false;
};
