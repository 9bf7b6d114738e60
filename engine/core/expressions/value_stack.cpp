#include "engine/core/expressions/value_stack.h"

#include "engine/core/hii_strings.h"

namespace {

bool InRange(const Opcode* opcode, uint8_t first, uint8_t last) {
    return opcode->OpCode >= first && opcode->OpCode <= last;
}

}  // namespace

void ValueStack::PushText(std::u16string_view text) {
    if (EFI_ERROR(status_)) return;
    const uint16_t token = SetPackageString(strings_, 0, text);
    if (token == kNoString) Fail(EFI_OUT_OF_RESOURCES);
    Push({EFI_IFR_TYPE_STRING, token});
}

VALUE_STACK_ENTRY ValueStack::Pop() {
    if (entries_.empty()) {
        Fail(EFI_ACCESS_DENIED);
        return {};
    }
    const VALUE_STACK_ENTRY top = entries_.back();
    entries_.pop_back();
    return top;
}

VALUE_STACK_ENTRY ValueStack::Pop(uint8_t lowestType, uint8_t highestType, EFI_STATUS mismatch) {
    const VALUE_STACK_ENTRY top = Pop();
    if (top.type >= lowestType && top.type <= highestType) return top;
    Fail(mismatch);
    return {};
}

uint64_t ValueStack::PopNumber(EFI_STATUS mismatch) {
    return Pop(EFI_IFR_TYPE_NUM_SIZE_8, EFI_IFR_TYPE_NUM_SIZE_64, mismatch).value;
}

std::u16string ValueStack::PopText(EFI_STATUS mismatch) {
    return TextOf(Pop(EFI_IFR_TYPE_STRING, EFI_IFR_TYPE_STRING, mismatch));
}

bool ValueStack::PopBoolean() {
    return Pop(EFI_IFR_TYPE_BOOLEAN, EFI_IFR_TYPE_BOOLEAN, EFI_INVALID_PARAMETER).IsTrue();
}

std::u16string ValueStack::TextOf(const VALUE_STACK_ENTRY& string) {
    const auto text = HiiGetString(strings_, static_cast<uint16_t>(string.value));
    if (!text) Fail(EFI_NOT_FOUND);
    return text.value_or(u"");
}

void ValueStack::Fail(EFI_STATUS status) {
    if (!EFI_ERROR(status_)) status_ = status;
}

bool IsExpressionOpcode(const Opcode* opcode) {
    return InRange(opcode, EFI_IFR_EQ_ID_VAL_OP, EFI_IFR_NOT_OP) ||
           InRange(opcode, EFI_IFR_TO_LOWER_OP, EFI_IFR_MAP_OP) || InRange(opcode, EFI_IFR_MATCH_OP, EFI_IFR_SET_OP) ||
           InRange(opcode, EFI_IFR_EQUAL_OP, EFI_IFR_SPAN_OP) || opcode->OpCode == EFI_IFR_VERSION_OP ||
           opcode->OpCode == EFI_IFR_CATENATE_OP || opcode->OpCode == EFI_IFR_SECURITY_OP ||
           opcode->OpCode == EFI_IFR_MATCH2_OP;
}

bool IsComparisonOperator(const Opcode* opcode) { return InRange(opcode, EFI_IFR_EQUAL_OP, EFI_IFR_LESS_EQUAL_OP); }

bool IsArithmeticOperator(const Opcode* opcode) {
    return InRange(opcode, EFI_IFR_BITWISE_AND_OP, EFI_IFR_MODULO_OP) && opcode->OpCode != EFI_IFR_BITWISE_NOT_OP;
}

std::optional<VALUE_STACK_ENTRY> ConstantOf(const Opcode* opcode) {
    constexpr uint16_t kIfrVersion = 0x0231;
    if (InRange(opcode, EFI_IFR_UINT8_OP, EFI_IFR_UINT64_OP)) {
        const auto type = static_cast<uint8_t>(opcode->OpCode - EFI_IFR_UINT8_OP);
        return {{type, OpcodeNumber(opcode, sizeof(Opcode), IfrTypeWidth(type))}};
    }
    switch (opcode->OpCode) {
    case EFI_IFR_TRUE_OP: return {{EFI_IFR_TYPE_BOOLEAN, 1}};
    case EFI_IFR_FALSE_OP: return {{EFI_IFR_TYPE_BOOLEAN, 0}};
    case EFI_IFR_ZERO_OP: return {{EFI_IFR_TYPE_NUM_SIZE_8, 0}};
    case EFI_IFR_ONE_OP: return {{EFI_IFR_TYPE_NUM_SIZE_8, 1}};
    case EFI_IFR_ONES_OP: return {{EFI_IFR_TYPE_NUM_SIZE_64, UINT64_MAX}};
    case EFI_IFR_VERSION_OP: return {{EFI_IFR_TYPE_NUM_SIZE_16, kIfrVersion}};
    case EFI_IFR_UNDEFINED_OP: return {{EFI_IFR_TYPE_OTHER, 0}};
    case EFI_IFR_STRING_REF1_OP: return {{EFI_IFR_TYPE_STRING, OpcodeAs<EFI_IFR_STRING_REF1>(opcode).StringId}};
    default: return std::nullopt;
    }
}

std::optional<int> CompareValues(const VALUE_STACK_ENTRY& left, const VALUE_STACK_ENTRY& right,
                                 EFI_HII_HANDLE strings) {
    if (left.type >= EFI_IFR_TYPE_OTHER || right.type >= EFI_IFR_TYPE_OTHER) return std::nullopt;
    if (left.type != EFI_IFR_TYPE_STRING && right.type != EFI_IFR_TYPE_STRING) {
        return (left.value > right.value) - (left.value < right.value);
    }
    if (left.type != right.type || left.value == 0 || right.value == 0) return std::nullopt;
    if (left.value == right.value) return 0;

    const auto leftText = HiiGetString(strings, static_cast<uint16_t>(left.value));
    const auto rightText = HiiGetString(strings, static_cast<uint16_t>(right.value));
    if (!leftText || !rightText) return std::nullopt;
    return leftText->compare(*rightText);
}

std::optional<bool> ApplyComparison(const Opcode* opcode, const VALUE_STACK_ENTRY& left, const VALUE_STACK_ENTRY& right,
                                    EFI_HII_HANDLE strings) {
    if (right.type == EFI_IFR_TYPE_TIME || right.type == EFI_IFR_TYPE_DATE) return std::nullopt;
    const auto order = CompareValues(left, right, strings);
    if (!order) return std::nullopt;
    switch (opcode->OpCode) {
    case EFI_IFR_EQUAL_OP: return *order == 0;
    case EFI_IFR_NOT_EQUAL_OP: return *order != 0;
    case EFI_IFR_GREATER_THAN_OP: return *order > 0;
    case EFI_IFR_GREATER_EQUAL_OP: return *order >= 0;
    case EFI_IFR_LESS_THAN_OP: return *order < 0;
    default: return *order <= 0;
    }
}

std::optional<uint64_t> ApplyArithmetic(const Opcode* opcode, const VALUE_STACK_ENTRY& left,
                                        const VALUE_STACK_ENTRY& right) {
    if (left.type > EFI_IFR_TYPE_DATE || right.type > EFI_IFR_TYPE_DATE) return std::nullopt;
    const auto factor = static_cast<uint32_t>(right.value);
    const uint64_t shift = right.value % 64;
    switch (opcode->OpCode) {
    case EFI_IFR_BITWISE_AND_OP: return left.value & right.value;
    case EFI_IFR_BITWISE_OR_OP: return left.value | right.value;
    case EFI_IFR_SHIFT_LEFT_OP: return left.value << shift;
    case EFI_IFR_SHIFT_RIGHT_OP: return left.value >> shift;
    case EFI_IFR_ADD_OP: return left.value + right.value;
    case EFI_IFR_SUBTRACT_OP: return left.value - right.value;
    case EFI_IFR_MULTIPLY_OP: return left.value * factor;
    default:
        if (factor == 0) return std::nullopt;
        return opcode->OpCode == EFI_IFR_DIVIDE_OP ? left.value / factor : left.value % factor;
    }
}
