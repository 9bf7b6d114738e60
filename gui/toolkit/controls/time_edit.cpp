#include "gui/toolkit/controls/time_edit.h"

namespace {

enum Field : size_t { kHour, kMinute, kSecond };

}  // namespace

void CTimeEdit::WriteFields(const Fields& fields, EFI_TIME& time) const {
    time.Hour = static_cast<uint8_t>(fields[kHour]);
    time.Minute = static_cast<uint8_t>(fields[kMinute]);
    time.Second = static_cast<uint8_t>(fields[kSecond]);
}

CDateTimeEditor::FieldRange CTimeEdit::RangeOf(size_t field, const Fields& /*fields*/) const {
    return {0, field == kHour ? 23 : 59};
}

std::u16string_view CTimeEdit::FormatOf(size_t field) const { return field == kSecond ? u"%02d" : u" %02d "; }
