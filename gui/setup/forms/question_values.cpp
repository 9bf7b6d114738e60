#include "gui/setup/forms/question_values.h"

#include <algorithm>
#include <bit>

#include "engine/core/callbacks.h"
#include "engine/core/conditions.h"
#include "engine/core/hii_strings.h"
#include "engine/core/opcodes.h"
#include "engine/core/questions.h"
#include "engine/core/variable_cache.h"
#include "platform/runtime/fallible.h"
#include "platform/uefi/private/variable_indexes.h"

namespace {

// The rows that setup's start builds read some of the forms' texts as they are built and all of them again when the
// first form is shown: within a StringReuse each is read once.
std::u16string FormText(EFI_HII_HANDLE handle, uint16_t token) { return ReusedString(handle, token).value_or(u""); }

// Types and record kinds of numbers come in runs of four: 1, 2, 4 and 8 bytes.
uint32_t WidthRank(const CONTROL_INFO& control) {
    return static_cast<uint32_t>(std::countr_zero(GetQuestionWidth(control.question))) % 4;
}

bool IsSigned(const CONTROL_INFO& control) { return GetDisplayFlags(control) == DISPLAY_SIGNED; }

VALUE_RECORD BuildNumberRecord(const CONTROL_INFO& control) {
    const VALUE_TYPE type = GetQuestionValueType(control);
    const auto extend = [type](uint64_t raw) { return static_cast<uint64_t>(*ReadValue(MakeValue(raw), type)); };
    return {.kind = (IsSigned(control) ? RECORD_INT8 : RECORD_UINT8) + WidthRank(control),
            .minimum = extend(GetQuestionMinimum(control.question)),
            .maximum = extend(GetQuestionMaximum(control.question)),
            .step = GetQuestionStep(control.question),
            .displayFlags = GetDisplayFlags(control)};
}

VALUE_RECORD BuildListRecord(const CONTROL_INFO& control) {
    const OptionList list = GetOptionList(control);
    VALUE_RECORD record{.kind = RECORD_LIST};
    for (const uint16_t token : list.tokens) {
        record.options.push_back(token == kNoString ? u"" : FormText(list.hiiHandle, token));
    }
    return record;
}

std::optional<size_t> FindOption(const OptionList& list, const std::optional<ValueBytes>& value) {
    if (!value) return std::nullopt;
    const auto found = std::ranges::find(list.values, ValueAs<uint64_t>(*value));
    if (found == list.values.end()) return std::nullopt;
    return found - list.values.begin();
}

size_t ReplaceUnknownValue(const CONTROL_INFO& control, const OptionList& list) {
    const auto choose = [&](size_t index) {
        return HasStorage(control) && !EFI_ERROR(WriteQuestionBytes(control, MakeValue(list.values[index])));
    };
    if (control.defaultWidth != 0) {
        const auto standard = FindOption(list, ReadQuestionBytes(control, true));
        if (standard && choose(*standard)) return *standard;
    }
    const size_t smallest = std::ranges::min_element(list.values) - list.values.begin();
    choose(smallest);
    return smallest;
}

ValueBytes GetChosenOption(const CONTROL_INFO& control) {
    const CONDITION_STATE condition = GetControlConditionState(control);
    if (condition != COND_NONE && condition != COND_GRAYOUT) return {};
    const OptionList list = GetOptionList(control);
    if (list.values.empty()) return {};
    if (IsDeleteList(control)) return MakeValue<uint64_t>(0);

    if (const auto index = FindOption(list, ReadQuestionBytes(control))) return MakeValue<uint64_t>(*index);
    const bool isOrder = control.variableIndex == kBootOrderVariable || control.variableIndex == kDriverOrderVariable;
    return MakeValue<uint64_t>(isOrder ? 0 : ReplaceUnknownValue(control, list));
}

std::u16string GetSecondText(const CONTROL_INFO& control) {
    if (control.question->OpCode != EFI_IFR_TEXT_OP) return {};
    const uint16_t token = OpcodeAs<EFI_IFR_TEXT>(control.question).TextTwo;
    return token == 0 ? u"" : FormText(control.hiiHandle, token);
}

}  // namespace

CONTROL_STATE ComputeQuestionState(const CONTROL_INFO& control) {
    if (!control.question) return CONTROL_STATE_HIDDEN;  // Its form set has gone.
    switch (GetControlConditionState(control)) {
    case COND_SUPPRESS: return CONTROL_STATE_HIDDEN;
    case COND_GRAYOUT: return CONTROL_STATE_DISABLED;
    case COND_NONE: return control.flags & CONTROL_FLAG_READ_ONLY ? CONTROL_STATE_DISABLED : CONTROL_STATE_NORMAL;
    default: return CONTROL_STATE_NORMAL;
    }
}

std::u16string GetPromptText(const CONTROL_INFO& control) {
    if (!control.question) return {};
    // Subtitles, texts and questions all begin with their prompt.
    const uint16_t token = OpcodeAs<EFI_IFR_STATEMENT_HEADER>(control.question).Prompt;
    return token == 0 ? u"" : FormText(control.hiiHandle, token);
}

VALUE_TYPE GetQuestionValueType(const CONTROL_INFO& control) {
    switch (control.type) {
    case CONTROL_TYPE_TEXT:
    case CONTROL_TYPE_STRING: return VALUE_TYPE_TEXT;
    case CONTROL_TYPE_DATE: return VALUE_TYPE_DATE;
    case CONTROL_TYPE_TIME: return VALUE_TYPE_TIME;
    case CONTROL_TYPE_POPUP_SELECT: return VALUE_TYPE_LIST;
    case CONTROL_TYPE_CHECKBOX:
    case CONTROL_TYPE_CHECKBOX_GUID: return VALUE_TYPE_BOOLEAN;
    case CONTROL_TYPE_NUMERIC:
        return static_cast<VALUE_TYPE>((IsSigned(control) ? VALUE_TYPE_INT8 : VALUE_TYPE_UINT8) + WidthRank(control));
    default: return VALUE_TYPE_NONE;
    }
}

VALUE_RECORD BuildQuestionRecord(const CONTROL_INFO& control) {
    if (!control.question) return {};
    switch (control.type) {
    case CONTROL_TYPE_POPUP_SELECT: return BuildListRecord(control);
    case CONTROL_TYPE_NUMERIC: return BuildNumberRecord(control);
    case CONTROL_TYPE_STRING:
        return {.kind = RECORD_STRING,
                .minimumLength = static_cast<uint16_t>(GetQuestionMinimum(control.question)),
                .maximumLength = static_cast<uint16_t>(GetQuestionMaximum(control.question))};
    default: return {};
    }
}

ValueBytes GetQuestionValue(const CONTROL_INFO& control) {
    if (!control.question) return {};
    // A value that could not be read: no choice and no number, rather than a default in its place.
    if (HasStorage(control) && IsUnreadableVariable(control.variableIndex)) return {};
    switch (control.type) {
    case CONTROL_TYPE_TEXT: return MakeTextValue(GetSecondText(control));
    case CONTROL_TYPE_POPUP_SELECT: return GetChosenOption(control);
    case CONTROL_TYPE_DATE:
    case CONTROL_TYPE_TIME: {
        EFI_TIME time{};
        GetDateTimeValue(control, time);
        return MakeValue(time);
    }
    case CONTROL_TYPE_STRING: return MakeTextValue(ValueAsText(ReadQuestionBytes(control).value_or(ValueBytes())));
    default: return ReadQuestionBytes(control).value_or(ValueBytes(GetQuestionWidth(control.question)));
    }
}

std::optional<ValueBytes> ReadQuestionBytes(const CONTROL_INFO& control, bool useDefaults) {
    ValueBytes value(GetQuestionWidth(control.question));
    if (!HasStorage(control)) {
        if (useDefaults) return std::nullopt;
        ReadUnstoredValue(control, value);
        return value;
    }
    const EFI_STATUS status =
        ReadQuestionValue(control.variableIndex, GetVarStoreOffset(control), value.size(), value.data(), useDefaults);
    if (EFI_ERROR(status)) return std::nullopt;
    return value;
}

EFI_STATUS WriteQuestionBytes(const CONTROL_INFO& control, ValueBytes value) {
    value.resize(GetQuestionWidth(control.question));
    // Without a varstore the variable index only happens to be 0; that variable is someone else's.
    if (!HasStorage(control)) {
        HoldUnstoredValue(control, value);
        SaveUnstoredQuestionValue(value);
        return EFI_SUCCESS;
    }
    return WriteQuestionValue(control.variableIndex, GetVarStoreOffset(control), value.size(), value.data());
}

DISPLAY_FLAGS GetDisplayFlags(const CONTROL_INFO& control) {
    if (control.question->OpCode != EFI_IFR_NUMERIC_OP) return DISPLAY_HEX;
    switch (OpcodeAs<EFI_IFR_NUMERIC>(control.question).Flags & EFI_IFR_DISPLAY) {
    case EFI_IFR_DISPLAY_INT_DEC: return DISPLAY_SIGNED;
    case EFI_IFR_DISPLAY_UINT_DEC: return DISPLAY_UNSIGNED;
    default: return DISPLAY_HEX;
    }
}

bool IsDeleteList(const CONTROL_INFO& control) {
    return control.variableIndex == kDeleteBootOptionVariable || control.variableIndex == kDeleteDriverOptionVariable;
}
