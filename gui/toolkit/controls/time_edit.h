// The control of a time question: hour, minute and second.
#pragma once

#include "gui/toolkit/controls/date_time_editor.h"

class CTimeEdit final : public CDateTimeEditor {
public:
    explicit CTimeEdit(CView* parent) : CDateTimeEditor(parent, kDefaultTextColor) {}

private:
    Fields ReadFields(const EFI_TIME& time) const override { return {time.Hour, time.Minute, time.Second}; }
    void WriteFields(const Fields& fields, EFI_TIME& time) const override;
    FieldRange RangeOf(size_t field, const Fields& fields) const override;
    std::u16string_view FormatOf(size_t field) const override;
};
