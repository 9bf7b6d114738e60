// A one-line field for a number, a text or a password. The committed value and the text being typed are kept apart,
// so that a refused entry can be taken back.
#pragma once

#include "gui/toolkit/controls/reactive_control.h"

class CEditBox final : public CReactiveControl {
public:
    explicit CEditBox(CView* parent);

    // EDIT_CALLBACK_PLUS or EDIT_CALLBACK_MINUS while a text is being committed because of that key, otherwise 0.
    static uint64_t CommitFlags();

    CTextView* GetTextView() const { return text_; }
    // A key has changed the text since the last commit, and Esc has not taken it back.
    bool IsTyping() const { return typing_; }

    void OnPointerUpOutside(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnClick(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    bool OnKeyAction(uint32_t action) override;
    void OnBlur() override;
    void OnWidthChanged() override;
    void OnHeightChanged() override;
    void SetProperties(PropertyList properties) override;
    // Takes the lengths from the value record, so set that first.
    void SetValueType(uint32_t type) override;
    void BindValue(ValueBytes value, uint32_t option = 0) override;
    CView* GetChildHost() override { return text_->GetView(); }
    void Refresh() override;

private:
    // The text ends where the field ends, however far in it begins.
    void FitTextWidth();
    ~CEditBox() override;

    bool IsPassword() const { return valueType_ == VALUE_TYPE_PASSWORD; }
    bool IsNumber() const { return IsNumberType(valueType_); }
    bool IsFull() const { return typed_.size() >= maximumLength_; }
    bool CanEdit() const { return !value_.empty() && maximumLength_ != 0; }

    bool TypeKey(uint32_t action);
    bool TypeCharacter(uint32_t action, char16_t character);
    bool TypeSpace();
    bool EraseCharacter();
    bool OnStepKey(uint32_t action);
    void StepNumber(bool up);
    std::optional<char16_t> AsDigit(char16_t character) const;

    bool OnEnter();
    bool CancelEdit();
    void CommitOnLeaving();
    void Commit();
    void CommitNumber();
    void ReportTypedText();
    bool MoveToNextField();

    std::optional<uint64_t> ParseNumber(std::u16string_view text) const;
    void SetCommittedNumber(uint64_t number);
    void RestoreCommittedText();
    void ShowTypedText();

    CTextView* text_;
    std::u16string committed_;
    std::u16string typed_;
    uint16_t minimumLength_ = 0;
    uint16_t maximumLength_ = 0;
    uint8_t displayFlags_ = DISPLAY_SIGNED;
    bool replaceOnFirstKey_ = false;
    bool typing_ = false;  // a key has changed the text since the last commit
};
