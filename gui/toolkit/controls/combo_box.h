// Shows the chosen option of a list, and opens the whole list in a drop-down.
#pragma once

#include "gui/toolkit/controls/label.h"
#include "gui/toolkit/controls/list_box.h"

class CComboBox final : public CReactiveControl {
public:
    explicit CComboBox(CView* parent);

    void Open();
    void Close();
    bool IsOpen() const { return open_; }
    CTextView* GetTextView() const { return text_; }
    CLabel* GetArrow() const { return arrow_; }
    // Up to date with the box's options and value.
    CListBox* GetDropDown();

    void OnPointerUpOutside(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnClick(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    bool OnKeyAction(uint32_t action) override;
    void OnBlur() override;
    void OnWidthChanged() override;
    void OnHeightChanged() override;
    void SetProperties(PropertyList properties) override;
    void SetValueType(uint32_t type) override;
    void SetRecordKind(uint32_t kind) override;
    void SetValueRecord(VALUE_RECORD record) override;
    void BindValue(ValueBytes value, uint32_t option = 0) override;
    void SetState(uint32_t state) override;
    CView* GetChildHost() override { return text_->GetView(); }
    void Refresh() override;

private:
    ~CComboBox() override;

    static void OnArrow(uint64_t actionCode, CONTROL_EVENT* event, void* value);
    static void OnListChoice(uint64_t actionCode, CONTROL_EVENT* event, void* value);

    void ApplyOwnProperty(const PROPERTY_NODE& property);
    void Arrange();
    void ShowOption(size_t index);
    void RefreshDecoration();
    void SetDropDownShown(bool shown);
    int32_t DropDownY() const;
    void CatchUpDropDown();
    DISPLAY_STATE GetColoredLook() const;

    CTextView* text_;
    CLabel* arrow_;
    CListBox* dropDown_;
    // As the properties gave them, before an option's markup recoloured the box.
    PerLook<uint32_t> plainTextColors_ = textColors;
    PerLook<uint32_t> plainFillColors_ = fillColors;
    bool open_ = false;
    // The box has options or a value that the closed drop-down has not been given yet.
    bool dropDownBehind_ = false;
    bool statusMode_ = false;
    bool openUpwardWhenNeeded_ = true;
};
