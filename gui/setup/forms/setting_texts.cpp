#include "gui/setup/forms/setting_texts.h"

#include <algorithm>

#include "engine/core/conditions.h"
#include "engine/core/hii_strings.h"
#include "engine/core/questions.h"
#include "engine/core/support.h"
#include "gui/setup/forms/question_values.h"
#include "platform/runtime/print.h"
#include "platform/uefi/private/special_control.h"

namespace {

std::u16string OptionText(const CONTROL_INFO& control, uint64_t value) {
    const OptionList list = GetOptionList(control);
    if (list.tokens.empty()) return {};
    const auto found = std::ranges::find(list.values, value);
    return HiiText(list.hiiHandle, list.tokens[found == list.values.end() ? 0 : found - list.values.begin()]);
}

}  // namespace

bool IsListedSetting(const CONTROL_INFO& control) {
    const bool hasValue = control.type == CONTROL_TYPE_POPUP_SELECT || control.type == CONTROL_TYPE_CHECKBOX ||
                          control.type == CONTROL_TYPE_NUMERIC || control.type == CONTROL_TYPE_STRING;
    if (!hasValue || GetSpecialControlValue(control) != kNotSpecial) return false;
    const CONDITION_STATE condition = GetControlConditionState(control);
    return condition == COND_NONE || condition == COND_GRAYOUT;
}

std::u16string SettingPrompt(const CONTROL_INFO& control) {
    std::u16string text = GetPromptText(control);
    text.erase(text.find_last_not_of(u' ') + 1);
    return text.erase(0, text.find_first_not_of(u' '));
}

std::u16string SettingValueText(const CONTROL_INFO& control, const ValueBytes& value) {
    if (control.type == CONTROL_TYPE_STRING) return StripEscapeSequences(ValueAsText(value));
    if (control.type != CONTROL_TYPE_NUMERIC)
        return StripEscapeSequences(OptionText(control, ValueAs<uint64_t>(value)));
    if (GetDisplayFlags(control) == DISPLAY_HEX) return Format(u"%x", ValueAs<uint64_t>(value));
    std::u16string text;
    FormatValue(value, text, GetQuestionValueType(control), GetDisplayFlags(control));
    return text;
}

std::u16string TimeStampLine(const EFI_TIME& time) {
    return Format(u"[%02d/%02d/%02d %02d:%02d:%02d]", time.Year, time.Month, time.Day, time.Hour, time.Minute,
                  time.Second);
}
