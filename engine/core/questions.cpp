#include "engine/core/questions.h"

#include <algorithm>
#include <cstring>

#include "engine/core/callbacks.h"
#include "engine/core/conditions.h"
#include "engine/core/forms/table_editing.h"
#include "engine/core/hii_strings.h"
#include "engine/core/values/config_strings.h"
#include "engine/core/variable_cache.h"
#include "platform/runtime/byte_reader.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/services.h"
#include "resources/string_ids.h"

namespace {

bool IsKind(const CONTROL_INFO& control, uint8_t opcode) {
    return control.question != nullptr && control.question->OpCode == opcode;
}

OptionFormat FormatOf(const Opcode* option) {
    const uint8_t type = OpcodeAs<EFI_IFR_ONE_OF_OPTION>(option).Type;
    const uint8_t numberType = type <= EFI_IFR_TYPE_NUM_SIZE_64 ? type : EFI_IFR_TYPE_NUM_SIZE_8;
    return {numberType, IfrTypeWidth(numberType)};
}

// The first `limit` options that are not suppressed; none when memory is short.
std::vector<const Opcode*> CollectOptions(const CONTROL_INFO& control, size_t limit) {
    std::vector<const Opcode*> options;
    if (control.question == nullptr) return options;

    const Opcode* suppress = nullptr;
    size_t suppressDepth = 0;
    for (auto walk = OpcodesInScope(control.question).begin(); walk != nullptr && options.size() < limit; ++walk) {
        const Opcode* opcode = *walk;
        if (walk.depth <= suppressDepth) suppress = nullptr;
        if (suppress == nullptr && opcode->OpCode == EFI_IFR_SUPPRESS_IF_OP) {
            suppress = opcode;
            suppressDepth = walk.depth;
        }
        if (opcode->OpCode != EFI_IFR_ONE_OF_OPTION_OP) continue;
        const bool shown = suppress == nullptr || GetOpcodeConditionState(control, suppress, opcode) != COND_SUPPRESS;
        if (shown && !TryAppend(options, opcode)) return {};
    }
    return options;
}

// One of the EFI_QF_STORAGE values. A control without an opcode shows the real-time clock.
uint8_t DateTimeStorage(const CONTROL_INFO& control) {
    if (!IsKind(control, EFI_IFR_DATE_OP) && !IsKind(control, EFI_IFR_TIME_OP)) return EFI_QF_STORAGE_TIME;
    return OpcodeAs<EFI_IFR_DATE>(control.question).Flags & EFI_QF_STORAGE;
}

template <typename Value>
EFI_STATUS ReadWorkingValue(const CONTROL_INFO& control, Value& value) {
    return ReadQuestionValue(control.variableIndex, GetVarStoreOffset(control), sizeof value, &value);
}

template <typename Value>
EFI_STATUS WriteWorkingValue(const CONTROL_INFO& control, const Value& value) {
    return WriteQuestionValue(control.variableIndex, GetVarStoreOffset(control), sizeof value, &value);
}

EFI_STATUS ReadCachedDateTime(const CONTROL_INFO& control, EFI_TIME& time) {
    if (IsKind(control, EFI_IFR_DATE_OP)) {
        EFI_HII_DATE date;
        const EFI_STATUS status = ReadWorkingValue(control, date);
        time.Year = date.Year;
        time.Month = date.Month;
        time.Day = date.Day;
        return status;
    }
    EFI_HII_TIME clock;
    const EFI_STATUS status = ReadWorkingValue(control, clock);
    time.Hour = clock.Hour;
    time.Minute = clock.Minute;
    time.Second = clock.Second;
    return status;
}

EFI_STATUS WriteCachedDateTime(const CONTROL_INFO& control, const EFI_TIME& time) {
    EFI_TIME current{};
    ReadCachedDateTime(control, current);
    // A field out of range keeps its current value, or else takes its lowest.
    const auto inRange = [&](uint8_t EFI_TIME::*field, uint8_t lowest, uint8_t highest) {
        if (time.*field <= highest) return time.*field;
        return current.*field <= highest ? current.*field : lowest;
    };
    if (IsKind(control, EFI_IFR_DATE_OP)) {
        return WriteWorkingValue(
            control, EFI_HII_DATE{time.Year, inRange(&EFI_TIME::Month, 1, 12), inRange(&EFI_TIME::Day, 1, 31)});
    }
    return WriteWorkingValue(control, EFI_HII_TIME{inRange(&EFI_TIME::Hour, 0, 23), inRange(&EFI_TIME::Minute, 0, 59),
                                                   inRange(&EFI_TIME::Second, 0, 59)});
}

// Empty when storage has nothing there.
std::vector<uint8_t> ReadStoredBytes(uint32_t variableIndex, size_t offset, size_t width) {
    const VARIABLE_INFO* variable = VariableAt(variableIndex);
    if (variable == nullptr || width == 0) return {};
    if (IsDirectVariable(variableIndex, *variable)) {
        const std::vector<uint8_t> stored = ReadSetupVariable(variableIndex);
        if (offset + width > stored.size()) return {};
        return {&stored[offset], &stored[offset] + width};
    }
    std::vector<uint8_t> value;
    if (offset + width <= variable->size) ReadVarStoreConfig(variableIndex, offset, width, value);
    return value;
}

// The kinds of control whose value a reload brings in line with storage.
bool HoldsReloadableValue(const CONTROL_INFO& control) {
    switch (control.type) {
    case CONTROL_TYPE_DATE:
    case CONTROL_TYPE_TIME:
    case CONTROL_TYPE_POPUP_SELECT:
    case CONTROL_TYPE_CHECKBOX:
    case CONTROL_TYPE_NUMERIC:
    case CONTROL_TYPE_PASSWORD:
    case CONTROL_TYPE_ORDERED_LIST:
    case CONTROL_TYPE_STRING: return true;
    default: return false;
    }
}

}  // namespace

bool HasStorage(const CONTROL_INFO& control) {
    if (!IsQuestionOpcode(control.question)) return false;
    if (control.variableIndex != 0) return true;
    const VARIABLE_INFO* first = VariableAt(0);
    const uint16_t varStoreId = OpcodeAs<EFI_IFR_QUESTION_HEADER>(control.question).VarStoreId;
    return varStoreId != 0 && first != nullptr && first->varStoreId == varStoreId &&
           first->hiiHandle == control.hiiHandle;
}

uint16_t GetVarStoreOffset(const CONTROL_INFO& control) {
    if (!IsQuestionOpcode(control.question)) return 0;
    if (!HasStorage(control)) return kNoVarStoreOffset;
    const VARIABLE_INFO* variable = VariableAt(control.variableIndex);
    if (variable != nullptr && variable->IsNameValue()) return 0;
    return OpcodeAs<EFI_IFR_QUESTION_HEADER>(control.question).VarStoreInfo;
}

size_t GetControlValueWidth(const CONTROL_INFO& control) {
    switch (control.type) {
    case CONTROL_TYPE_TEXT: return sizeof(EFI_STRING_ID);
    case CONTROL_TYPE_DATE: return sizeof(EFI_HII_DATE);
    case CONTROL_TYPE_TIME: return sizeof(EFI_HII_TIME);
    case CONTROL_TYPE_POPUP_SELECT:
    case CONTROL_TYPE_CHECKBOX:
    case CONTROL_TYPE_NUMERIC:
    case CONTROL_TYPE_PASSWORD:
    case CONTROL_TYPE_STRING: return GetQuestionWidth(control.question);
    case CONTROL_TYPE_ORDERED_LIST:
        if (!IsKind(control, EFI_IFR_ORDERED_LIST_OP)) return 0;
        return OpcodeAs<EFI_IFR_ORDERED_LIST>(control.question).MaxContainers;
    default: return 0;
    }
}

size_t GetStorageWidth(const CONTROL_INFO& control) {
    if (!IsKind(control, EFI_IFR_ORDERED_LIST_OP)) return GetQuestionWidth(control.question);
    const auto format = FindFirstVisibleOption(control);
    return format ? format->width * OpcodeAs<EFI_IFR_ORDERED_LIST>(control.question).MaxContainers : 0;
}

std::vector<uint8_t> TextToQuestionValue(std::u16string_view text, size_t width) {
    std::vector<uint8_t> value(width);
    std::ranges::copy(BytesOfRange(text.substr(0, width / sizeof(char16_t))), value.begin());
    return value;
}

std::u16string QuestionValueToText(std::span<const uint8_t> value) {
    std::u16string text;
    // Growing would leave pieces of a password in the pool. A value as wide as another driver's form says may find
    // no room, and then has no text.
    if (!TryReserve(text, value.size() / sizeof(char16_t))) return {};
    ByteReader in(value);
    while (const char16_t character = in.U16()) text += character;
    return text;
}

EFI_STATUS ReadControlValue(const CONTROL_INFO& control, std::vector<uint8_t>& value) {
    // As wide as another driver's form says.
    value.clear();
    if (!TryResize(value, GetStorageWidth(control))) return EFI_OUT_OF_RESOURCES;
    if (value.empty()) return EFI_SUCCESS;
    if (!HasStorage(control)) {
        ReadUnstoredValue(control, value);
        return EFI_SUCCESS;
    }
    return ReadQuestionValue(control.variableIndex, GetVarStoreOffset(control), value.size(), value.data());
}

namespace {

struct UnstoredValue {
    EFI_HII_HANDLE hiiHandle;
    uint16_t questionId;
    std::vector<uint8_t> value;
};
std::vector<UnstoredValue> gUnstoredValues;

UnstoredValue* FindUnstoredValue(const CONTROL_INFO& control) {
    const auto found = std::ranges::find_if(gUnstoredValues, [&](const UnstoredValue& held) {
        return held.hiiHandle == control.hiiHandle && held.questionId == control.questionId;
    });
    return found != gUnstoredValues.end() ? &*found : nullptr;
}

}  // namespace

void ReadUnstoredValue(const CONTROL_INFO& control, std::span<uint8_t> value) {
    std::ranges::fill(value, 0);
    if (const UnstoredValue* held = FindUnstoredValue(control)) {
        std::copy_n(held->value.begin(), std::min(held->value.size(), value.size()), value.begin());
    }
}

void HoldUnstoredValue(const CONTROL_INFO& control, std::span<const uint8_t> value) {
    std::vector<uint8_t> copy;
    if (!TryResize(copy, value.size())) return;
    std::ranges::copy(value, copy.begin());
    if (UnstoredValue* held = FindUnstoredValue(control)) {
        held->value = std::move(copy);
        return;
    }
    // Short of memory the question reads as zeros again, as it did before it was held.
    (void)TryAppend(gUnstoredValues, UnstoredValue{control.hiiHandle, control.questionId, std::move(copy)});
}

OptionList GetOptionList(const CONTROL_INFO& control) {
    OptionList list;
    list.hiiHandle = control.hiiHandle;
    if (!IsQuestionOpcode(control.question)) return list;

    const auto& question = OpcodeAs<EFI_IFR_QUESTION_HEADER>(control.question);
    list.hasCallback = (question.Flags & EFI_IFR_FLAG_CALLBACK) != 0;
    if (list.hasCallback) list.questionId = question.QuestionId;

    if (IsKind(control, EFI_IFR_CHECKBOX_OP)) {
        list.hiiHandle = gSetupHiiHandle;
        list.tokens = {STR_DISABLED, STR_ENABLED};
        list.values = {0, 1};
        return list;
    }
    const std::vector<const Opcode*> options = CollectOptions(control, SIZE_MAX);
    if (!TryReserve(list.tokens, options.size()) || !TryReserve(list.values, options.size())) return {};
    for (const Opcode* option : options) {
        list.tokens.push_back(uint16_t{OpcodeAs<EFI_IFR_ONE_OF_OPTION>(option).Option});
        list.values.push_back(OpcodeNumber(option, sizeof(EFI_IFR_ONE_OF_OPTION), FormatOf(option).width));
    }
    return list;
}

std::optional<OptionFormat> FindFirstVisibleOption(const CONTROL_INFO& control) {
    const std::vector<const Opcode*> options = CollectOptions(control, 1);
    if (options.empty()) return std::nullopt;
    return FormatOf(options.front());
}

std::span<uint8_t> ReserveOptionSpace(size_t optionCount, CONTROL_INFO& control) {
    constexpr size_t kOptionSize = sizeof(EFI_IFR_ONE_OF_OPTION) + sizeof(EFI_IFR_TYPE_VALUE);
    constexpr size_t kSpareBytes = 40;
    if (!IsQuestionOpcode(control.question)) return {};

    const std::span<const uint8_t> question = OpcodeBytes(control.question);
    const uint8_t* first = control.condition != nullptr ? OpcodeBytes(control.condition).data() : question.data();
    const std::span<const uint8_t> kept(first, question.data() + question.size());
    const std::span<uint8_t> copy = AllocateOpcodes(kept.size() + optionCount * kOptionSize + kSpareBytes);
    if (copy.empty()) return {};
    std::ranges::copy(kept, copy.begin());

    const std::span<uint8_t> room = copy.subspan(kept.size() - question.size());
    if (control.condition != nullptr) control.condition = reinterpret_cast<const Opcode*>(copy.data());
    control.question = reinterpret_cast<const Opcode*>(room.data());
    return room;
}

EFI_STATUS GetDateTimeValue(const CONTROL_INFO& control, EFI_TIME& time) {
    bool enabled = false;
    bool pending = false;
    switch (DateTimeStorage(control)) {
    case EFI_QF_STORAGE_NORMAL: return ReadCachedDateTime(control, time);
    case EFI_QF_STORAGE_TIME: return gRT->GetTime(&time, nullptr);
    case EFI_QF_STORAGE_WAKEUP: return gRT->GetWakeupTime(&enabled, &pending, &time);
    default: return EFI_UNSUPPORTED;
    }
}

EFI_STATUS SetDateTimeValue(const CONTROL_INFO& control, const EFI_TIME& time) {
    switch (DateTimeStorage(control)) {
    case EFI_QF_STORAGE_NORMAL: return WriteCachedDateTime(control, time);
    case EFI_QF_STORAGE_TIME: return gRT->SetTime(&time);
    case EFI_QF_STORAGE_WAKEUP: return gRT->SetWakeupTime(true, &time);
    default: return EFI_UNSUPPORTED;
    }
}

EFI_STATUS LoadControlValue(const CONTROL_INFO& control) {
    const bool isDateOrTime = IsKind(control, EFI_IFR_DATE_OP) || IsKind(control, EFI_IFR_TIME_OP);
    if (isDateOrTime && DateTimeStorage(control) != EFI_QF_STORAGE_NORMAL) return EFI_SUCCESS;

    const size_t offset = GetVarStoreOffset(control);
    size_t width = GetControlValueWidth(control);
    if (const auto format =
            control.type == CONTROL_TYPE_ORDERED_LIST ? FindFirstVisibleOption(control) : std::nullopt) {
        width = format->width * std::min(width, GetOptionList(control).values.size());
    }
    if (width == 0) return EFI_SUCCESS;
    if (!HoldsReloadableValue(control)) return EFI_UNSUPPORTED;
    if (!HasStorage(control)) return EFI_SUCCESS;
    std::vector<uint8_t> stored = ReadStoredBytes(control.variableIndex, offset, width);
    if (stored.empty()) return EFI_SUCCESS;
    // A driver that answers with fewer bytes than asked for gives no value.
    if (stored.size() < width) return EFI_UNSUPPORTED;

    std::vector<uint8_t> cached(width);
    ReadQuestionValue(control.variableIndex, offset, width, cached.data());
    if (cached != stored) {
        return AccessVariableCache(CacheAccess::kWrite, gVariableCache, control.variableIndex, offset, width,
                                   stored.data());
    }
    if ((control.flags & CONTROL_FLAG_CALLBACK) != 0) {
        SaveOldQuestionValue(nullptr);
        CallQuestionCallback(control, control.questionId, ENGINE_ACTION_RETRIEVE);
    }
    return EFI_SUCCESS;
}

bool IsPasswordEncoded(const CONTROL_INFO& control) {
    return control.variableIndex == kPasswordVariable || control.variableIndex == kHddSecurityVariable;
}
