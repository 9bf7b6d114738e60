#include "gui/toolkit/controls/date_edit.h"

#include <algorithm>

#include "platform/runtime/calendar.h"

namespace {

enum Field : size_t { kDay, kMonth, kYear };
constexpr int32_t kFirstYear = 1990;
constexpr int32_t kLastYear = 2100;

}  // namespace

void CDateEdit::WriteFields(const Fields& fields, EFI_TIME& time) const {
    // Stepping the month or the year leaves the day alone, so it may lie past the month's end.
    time.Day = static_cast<uint8_t>(std::min(fields[kDay], RangeOf(kDay, fields).last));
    time.Month = static_cast<uint8_t>(fields[kMonth]);
    time.Year = static_cast<uint16_t>(fields[kYear]);
}

CDateTimeEditor::FieldRange CDateEdit::RangeOf(size_t field, const Fields& fields) const {
    if (field == kDay) return {1, DaysInMonth(fields[kYear], fields[kMonth])};
    return field == kMonth ? FieldRange{1, 12} : FieldRange{kFirstYear, kLastYear};
}

std::u16string_view CDateEdit::FormatOf(size_t field) const { return field == kYear ? u"%04d" : u" %02d "; }
