// The control of a date question: day, month and year.
#pragma once

#include "gui/toolkit/controls/date_time_editor.h"

class CDateEdit final : public CDateTimeEditor {
public:
    explicit CDateEdit(CView* parent) : CDateTimeEditor(parent, kWhite) {}

private:
    Fields ReadFields(const EFI_TIME& time) const override { return {time.Day, time.Month, time.Year}; }
    void WriteFields(const Fields& fields, EFI_TIME& time) const override;
    FieldRange RangeOf(size_t field, const Fields& fields) const override;
    std::u16string_view FormatOf(size_t field) const override;
};
