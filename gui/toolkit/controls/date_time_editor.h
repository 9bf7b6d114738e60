// The base of the date and the time control. At rest it shows its value; Enter opens a panel of three spin fields with
// their arrows, and the buttons Set and Cancel.
#pragma once

#include "gui/toolkit/controls/label.h"
#include "gui/toolkit/layouts/flow_layout.h"

class CDateTimeEditor : public CReactiveControl {
public:
    static constexpr size_t kFields = 3;

    bool IsOpen() const { return open_; }
    CTextView* GetTextView() const { return text_; }

    void OnPointerUpOutside(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    bool OnKeyAction(uint32_t action) override;
    void OnNotify(uint32_t code) override;
    void OnWidthChanged() override;
    void OnHeightChanged() override;
    void SetProperties(PropertyList properties) override;
    // The value is an EFI_TIME.
    void BindValue(ValueBytes value, uint32_t option = 0) override;
    CView* GetChildHost() override { return text_->GetView(); }
    void Refresh() override;

protected:
    using Fields = std::array<int32_t, kFields>;
    struct FieldRange {
        int32_t first, last;
    };

    CDateTimeEditor(CView* parent, uint32_t textColor);

    virtual Fields ReadFields(const EFI_TIME& time) const = 0;
    virtual void WriteFields(const Fields& fields, EFI_TIME& time) const = 0;
    virtual FieldRange RangeOf(size_t field, const Fields& fields) const = 0;
    virtual std::u16string_view FormatOf(size_t field) const = 0;

private:
    class SpinField;

    static void OnLabelEvent(uint64_t actionCode, CONTROL_EVENT* event, void* value);
    struct Button {
        CDateTimeEditor* editor = nullptr;
        CLabel* label = nullptr;
    };
    void CreateButton(Button& button);
    void OnButton(const Button& button);

    void ApplyPanelProperty(const PROPERTY_NODE& property);
    void StyleButtons();
    void Open();
    void Close();
    void Set();
    void ShowPanel(bool shown);
    std::array<CView*, kFields + 2> FocusViews() const;
    bool OnPanelKey(uint32_t action);
    void Step(size_t field, bool up);
    void ShowField(size_t field);

    CTextView* text_;
    CView* panel_;
    Ref<CFlowLayout> layout_ = MakeRef<CFlowLayout>();
    std::array<Button, kFields> upArrows_, downArrows_;
    std::array<CTextView*, kFields> fieldTexts_{};
    Button setButton_, cancelButton_;
    Fields fields_{};
    int32_t closedHeight_ = 0;
    bool open_ = false;
};
