#include "engine/core/opcodes.h"

#include <algorithm>
#include <cstring>

#include "platform/runtime/fallible.h"

namespace {

// The bytes that an opcode must have so that its structure may be read. Optional fields go through OpcodeNumber.
size_t MinimumLength(uint8_t kind) {
    switch (kind) {
    case EFI_IFR_FORM_SET_OP: return sizeof(EFI_IFR_FORM_SET);
    case EFI_IFR_FORM_OP: return sizeof(EFI_IFR_FORM);
    case EFI_IFR_FORM_MAP_OP: return sizeof(EFI_IFR_FORM_MAP);
    case EFI_IFR_SUBTITLE_OP: return sizeof(EFI_IFR_STATEMENT_HEADER);
    case EFI_IFR_TEXT_OP: return sizeof(EFI_IFR_TEXT);
    case EFI_IFR_RESET_BUTTON_OP: return sizeof(EFI_IFR_RESET_BUTTON);
    case EFI_IFR_ACTION_OP:
    case EFI_IFR_REF_OP: return sizeof(EFI_IFR_QUESTION_HEADER);
    case EFI_IFR_ONE_OF_OP:
    case EFI_IFR_NUMERIC_OP: return sizeof(EFI_IFR_NUMERIC);
    case EFI_IFR_CHECKBOX_OP: return sizeof(EFI_IFR_CHECKBOX);
    case EFI_IFR_DATE_OP:
    case EFI_IFR_TIME_OP: return sizeof(EFI_IFR_DATE);
    case EFI_IFR_PASSWORD_OP: return sizeof(EFI_IFR_PASSWORD);
    case EFI_IFR_STRING_OP: return sizeof(EFI_IFR_STRING);
    case EFI_IFR_ORDERED_LIST_OP: return sizeof(EFI_IFR_ORDERED_LIST);
    case EFI_IFR_ONE_OF_OPTION_OP: return sizeof(EFI_IFR_ONE_OF_OPTION);
    case EFI_IFR_DEFAULT_OP: return sizeof(EFI_IFR_DEFAULT);
    case EFI_IFR_NO_SUBMIT_IF_OP:
    case EFI_IFR_INCONSISTENT_IF_OP: return sizeof(EFI_IFR_INCONSISTENT_IF);
    case EFI_IFR_RULE_OP:
    case EFI_IFR_RULE_REF_OP: return sizeof(EFI_IFR_RULE);
    case EFI_IFR_REFRESH_OP: return sizeof(EFI_IFR_REFRESH);
    case EFI_IFR_REFRESH_ID_OP: return sizeof(EFI_IFR_REFRESH_ID);
    case EFI_IFR_VARSTORE_OP: return sizeof(EFI_IFR_VARSTORE);
    case EFI_IFR_VARSTORE_NAME_VALUE_OP: return sizeof(EFI_IFR_VARSTORE_NAME_VALUE);
    case EFI_IFR_VARSTORE_EFI_OP: return offsetof(EFI_IFR_VARSTORE_EFI, Size);
    case EFI_IFR_VARSTORE_DEVICE_OP: return sizeof(EFI_IFR_VARSTORE_DEVICE);
    case EFI_IFR_GUID_OP: return sizeof(EFI_IFR_GUID);
    case EFI_IFR_EQ_ID_VAL_OP: return sizeof(EFI_IFR_EQ_ID_VAL);
    case EFI_IFR_EQ_ID_ID_OP: return sizeof(EFI_IFR_EQ_ID_ID);
    case EFI_IFR_EQ_ID_VAL_LIST_OP: return sizeof(EFI_IFR_EQ_ID_VAL_LIST);
    case EFI_IFR_QUESTION_REF1_OP: return sizeof(EFI_IFR_QUESTION_REF1);
    case EFI_IFR_STRING_REF1_OP: return sizeof(EFI_IFR_STRING_REF1);
    case EFI_IFR_TO_STRING_OP:
    case EFI_IFR_FIND_OP: return sizeof(EFI_IFR_TO_STRING);
    case EFI_IFR_SPAN_OP: return sizeof(EFI_IFR_SPAN);
    case EFI_IFR_GET_OP:
    case EFI_IFR_SET_OP: return sizeof(EFI_IFR_GET);
    case EFI_IFR_UINT8_OP:
    case EFI_IFR_UINT16_OP:
    case EFI_IFR_UINT32_OP:
    case EFI_IFR_UINT64_OP: return sizeof(Opcode) + IfrTypeWidth(static_cast<uint8_t>(kind - EFI_IFR_UINT8_OP));
    default: return sizeof(Opcode);
    }
}

bool IsWholeOpcode(const Opcode* opcode, size_t bytesLeft) {
    if (opcode->Length > bytesLeft || opcode->Length < MinimumLength(opcode->OpCode)) return false;
    if (opcode->OpCode != EFI_IFR_EQ_ID_VAL_LIST_OP) return true;
    const size_t count = OpcodeAs<EFI_IFR_EQ_ID_VAL_LIST>(opcode).ListLength;
    return sizeof(EFI_IFR_EQ_ID_VAL_LIST) + count * sizeof(uint16_t) <= opcode->Length;
}

size_t DepthAfter(const Opcode* opcode, size_t depth) {
    return opcode->OpCode == EFI_IFR_END_OP ? depth - 1 : depth + opcode->Scope;
}

bool Is(const Opcode* opcode, uint8_t kind) { return opcode != nullptr && opcode->OpCode == kind; }

bool HasPrompt(const Opcode* opcode) { return IsQuestionOpcode(opcode) || Is(opcode, EFI_IFR_RESET_BUTTON_OP); }

enum NumericField : size_t { kMinimum, kMaximum, kStep };

uint64_t ReadNumericField(const Opcode* opcode, NumericField field) {
    const size_t width = GetQuestionWidth(opcode);
    return OpcodeNumber(opcode, sizeof(EFI_IFR_NUMERIC) + field * width, width);
}

}  // namespace

std::vector<size_t> ValidateFormPackage(std::span<const uint8_t> package) {
    std::vector<size_t> formSets;
    size_t depth = 0;
    size_t start = kFormPackageHeaderSize;
    for (size_t offset = start; offset + sizeof(Opcode) <= package.size();) {
        const auto* opcode = reinterpret_cast<const Opcode*>(&package[offset]);
        if (!IsWholeOpcode(opcode, package.size() - offset)) break;
        if (depth == 0 && (opcode->OpCode != EFI_IFR_FORM_SET_OP || !opcode->Scope)) break;
        depth = DepthAfter(opcode, depth);
        offset += opcode->Length;
        if (depth == 0) {
            if (!TryAppend(formSets, start)) return {};
            start = offset;
        }
    }
    return formSets;
}

void OpcodesInScope::Iterator::operator++() {
    depth = DepthAfter(opcode, depth);
    opcode = NextOpcode(opcode);
}

bool OpcodesInScope::Iterator::operator==(std::nullptr_t) const {
    // A copy made by ReserveOptionSpace ends in zeros instead of closing the conditions around its question.
    return depth == 0 || opcode->Length == 0 || (depth == 1 && opcode->OpCode == EFI_IFR_END_OP);
}

const Opcode* SkipScope(const Opcode* opcode) {
    OpcodesInScope::Iterator walk = OpcodesInScope(opcode).begin();
    while (walk != nullptr) ++walk;
    return opcode->Scope ? NextOpcode(*walk) : *walk;
}

const Opcode* FindInScope(const Opcode* head, uint8_t kind) {
    for (const Opcode* opcode : OpcodesInScope(head)) {
        if (opcode->OpCode == kind) return opcode;
    }
    return nullptr;
}

std::optional<std::vector<const Opcode*>> EnclosingConditions(const Opcode* outermost, const Opcode* target) {
    // Forms nest a few scopes deep, which a small block holds; another driver's may nest deeper, as far as memory
    // allows.
    constexpr size_t kUsualDepth = 16;
    std::vector<const Opcode*> scopes;
    if (!IsConditionOpcode(outermost)) return scopes;
    scopes.reserve(kUsualDepth);
    scopes.push_back(outermost);
    if (target == nullptr || target == outermost) return scopes;

    for (const Opcode* opcode : OpcodesInScope(outermost)) {
        if (opcode == target) break;
        if (opcode->OpCode == EFI_IFR_END_OP) {
            scopes.pop_back();
        } else if (opcode->Scope && !TryAppend(scopes, opcode)) {
            return std::nullopt;
        }
    }
    std::erase_if(scopes, [](const Opcode* scope) { return !IsConditionOpcode(scope); });
    return scopes;
}

bool IsQuestionOpcode(const Opcode* opcode) {
    if (opcode == nullptr) return false;
    switch (opcode->OpCode) {
    case EFI_IFR_ONE_OF_OP:
    case EFI_IFR_CHECKBOX_OP:
    case EFI_IFR_NUMERIC_OP:
    case EFI_IFR_PASSWORD_OP:
    case EFI_IFR_ACTION_OP:
    case EFI_IFR_REF_OP:
    case EFI_IFR_DATE_OP:
    case EFI_IFR_TIME_OP:
    case EFI_IFR_STRING_OP:
    case EFI_IFR_ORDERED_LIST_OP: return true;
    default: return false;
    }
}

bool IsConditionOpcode(const Opcode* opcode) {
    return Is(opcode, EFI_IFR_SUPPRESS_IF_OP) || Is(opcode, EFI_IFR_GRAY_OUT_IF_OP) ||
           Is(opcode, EFI_IFR_DISABLE_IF_OP) || IsValidityOpcode(opcode);
}

bool IsValidityOpcode(const Opcode* opcode) {
    return Is(opcode, EFI_IFR_NO_SUBMIT_IF_OP) || Is(opcode, EFI_IFR_INCONSISTENT_IF_OP);
}

bool IsFormOpcode(const Opcode* opcode) { return Is(opcode, EFI_IFR_FORM_OP) || Is(opcode, EFI_IFR_FORM_MAP_OP); }

size_t IfrTypeWidth(uint8_t type) {
    switch (type) {
    case EFI_IFR_TYPE_NUM_SIZE_8:
    case EFI_IFR_TYPE_NUM_SIZE_16:
    case EFI_IFR_TYPE_NUM_SIZE_32:
    case EFI_IFR_TYPE_NUM_SIZE_64: return size_t{1} << type;
    case EFI_IFR_TYPE_BOOLEAN: return 1;
    case EFI_IFR_TYPE_TIME: return sizeof(EFI_HII_TIME);
    case EFI_IFR_TYPE_DATE: return sizeof(EFI_HII_DATE);
    case EFI_IFR_TYPE_STRING: return sizeof(EFI_STRING_ID);
    case EFI_IFR_TYPE_REF: return sizeof(EFI_HII_REF);
    default: return 0;
    }
}

uint64_t OpcodeNumber(const Opcode* opcode, size_t offset, size_t width) {
    uint64_t number = 0;
    if (offset < opcode->Length) {
        std::memcpy(&number, &OpcodeBytes(opcode)[offset], std::min({width, sizeof number, opcode->Length - offset}));
    }
    return number;
}

std::vector<uint8_t> OpcodeField(const Opcode* opcode, size_t offset, size_t width) {
    std::vector<uint8_t> field(width);
    if (offset < opcode->Length) {
        std::copy_n(&OpcodeBytes(opcode)[offset], std::min(width, opcode->Length - offset), field.begin());
    }
    return field;
}

EFI_GUID OpcodeGuid(const Opcode* opcode, size_t offset) {
    EFI_GUID guid{};
    if (offset + sizeof guid <= opcode->Length) std::memcpy(&guid, &OpcodeBytes(opcode)[offset], sizeof guid);
    return guid;
}

uint16_t GetHelpToken(const Opcode* opcode) {
    if (!HasPrompt(opcode) && !Is(opcode, EFI_IFR_TEXT_OP)) return 0;
    return OpcodeAs<EFI_IFR_STATEMENT_HEADER>(opcode).Help;
}

uint16_t GetPromptToken(const Opcode* opcode) {
    if (!HasPrompt(opcode)) return 0;
    return OpcodeAs<EFI_IFR_STATEMENT_HEADER>(opcode).Prompt;
}

uint16_t GetTitleToken(const Opcode* opcode) {
    if (Is(opcode, EFI_IFR_FORM_OP)) return OpcodeAs<EFI_IFR_FORM>(opcode).FormTitle;
    if (Is(opcode, EFI_IFR_SUBTITLE_OP)) return OpcodeAs<EFI_IFR_STATEMENT_HEADER>(opcode).Prompt;
    if (Is(opcode, EFI_IFR_FORM_SET_OP)) return OpcodeAs<EFI_IFR_FORM_SET>(opcode).FormSetTitle;
    return 0;
}

uint64_t GetQuestionMinimum(const Opcode* opcode) {
    if (Is(opcode, EFI_IFR_NUMERIC_OP)) return ReadNumericField(opcode, kMinimum);
    if (Is(opcode, EFI_IFR_PASSWORD_OP)) return OpcodeAs<EFI_IFR_PASSWORD>(opcode).MinSize;
    if (Is(opcode, EFI_IFR_STRING_OP)) return OpcodeAs<EFI_IFR_STRING>(opcode).MinSize;
    return 0;
}

uint64_t GetQuestionMaximum(const Opcode* opcode) {
    if (Is(opcode, EFI_IFR_NUMERIC_OP)) return ReadNumericField(opcode, kMaximum);
    if (Is(opcode, EFI_IFR_PASSWORD_OP)) return OpcodeAs<EFI_IFR_PASSWORD>(opcode).MaxSize;
    if (Is(opcode, EFI_IFR_STRING_OP)) return OpcodeAs<EFI_IFR_STRING>(opcode).MaxSize;
    return 0;
}

uint64_t GetQuestionStep(const Opcode* opcode) {
    return Is(opcode, EFI_IFR_NUMERIC_OP) ? ReadNumericField(opcode, kStep) : 0;
}

size_t GetQuestionWidth(const Opcode* opcode) {
    if (opcode == nullptr) return 0;
    switch (opcode->OpCode) {
    case EFI_IFR_ONE_OF_OP:
    case EFI_IFR_NUMERIC_OP: return IfrTypeWidth(OpcodeAs<EFI_IFR_NUMERIC>(opcode).Flags & EFI_IFR_NUMERIC_SIZE);
    case EFI_IFR_CHECKBOX_OP: return 1;
    case EFI_IFR_PASSWORD_OP:
    case EFI_IFR_STRING_OP: return GetQuestionMaximum(opcode) * sizeof(char16_t);
    case EFI_IFR_DATE_OP: return sizeof(EFI_HII_DATE);
    case EFI_IFR_TIME_OP: return sizeof(EFI_HII_TIME);
    default: return 0;
    }
}

uint16_t GetSuppressIfCompareValue(const Opcode* start, const Opcode* position) {
    if (!Is(start, EFI_IFR_SUPPRESS_IF_OP)) return kNoCompareValue;

    const Opcode* last = start;
    for (auto walk = OpcodesInScope(start).begin(); position != start && *walk != position; ++walk) {
        if (walk == nullptr) return kNoCompareValue;
        if (Is(*walk, EFI_IFR_SUPPRESS_IF_OP)) last = *walk;
    }
    const Opcode* comparison = FindInScope(last, EFI_IFR_EQ_ID_VAL_OP);
    if (comparison == nullptr) return kNoCompareValue;
    return OpcodeAs<EFI_IFR_EQ_ID_VAL>(comparison).Value;
}
