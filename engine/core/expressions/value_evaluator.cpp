#include <algorithm>

#include "engine/core/expressions/value_stack.h"
#include "engine/core/setup_tables.h"
#include "engine/core/variable_cache.h"

namespace {

constexpr VALUE_STACK_ENTRY kUndefined{EFI_IFR_TYPE_UNDEFINED, 0};

// The MAP's scope holds pairs of constants: a value to match, and its result.
VALUE_STACK_ENTRY MapValue(const Opcode* map, const VALUE_STACK_ENTRY& value) {
    bool isResult = false;
    bool matches = false;
    for (const Opcode* opcode : OpcodesInScope(map)) {
        const VALUE_STACK_ENTRY constant = ConstantOf(opcode).value_or(kUndefined);
        if (isResult && matches) return constant;
        matches = CompareValues(value, constant, nullptr) == 0;
        isResult = !isResult;
    }
    return kUndefined;
}

void AccessVarStore(const Opcode* opcode, const CONTROL_INFO& control, ValueStack& stack) {
    const auto& access = OpcodeAs<EFI_IFR_GET>(opcode);
    const auto variableIndex = FindVarStoreVariable(access.VarStoreId, control);
    const size_t width = std::min(IfrTypeWidth(access.VarStoreType), sizeof(uint64_t));

    if (opcode->OpCode == EFI_IFR_GET_OP) {
        if (!variableIndex) return stack.Push(kUndefined);
        uint64_t number = 0;
        ReadQuestionValue(*variableIndex, access.VarStoreInfo, width, &number);
        return stack.PushNumber(number);
    }
    const VALUE_STACK_ENTRY value = stack.Pop();
    if (variableIndex && value.type < EFI_IFR_TYPE_OTHER)
        WriteQuestionValue(*variableIndex, access.VarStoreInfo, width, &value.value);
    stack.Push(value);
}

void ExprLogicArith(const Opcode* opcode, ValueStack& stack) {
    const VALUE_STACK_ENTRY right = stack.Pop();
    const VALUE_STACK_ENTRY left = stack.Pop();
    if (IsComparisonOperator(opcode)) {
        if (const auto truth = ApplyComparison(opcode, left, right, stack.Strings()))
            stack.Push({EFI_IFR_TYPE_NUM_SIZE_8, *truth});
    } else if (const auto number = ApplyArithmetic(opcode, left, right)) {
        stack.PushNumber(*number);
    } else {
        stack.Push({EFI_IFR_TYPE_NUM_SIZE_8, 0});
    }
}

void Apply(const Opcode* opcode, const CONTROL_INFO& control, ValueStack& stack) {
    if (IsComparisonOperator(opcode) || IsArithmeticOperator(opcode)) return ExprLogicArith(opcode, stack);
    switch (opcode->OpCode) {
    case EFI_IFR_UINT8_OP:
    case EFI_IFR_UINT16_OP:
    case EFI_IFR_UINT32_OP:
    case EFI_IFR_UINT64_OP: return stack.Push(*ConstantOf(opcode));
    case EFI_IFR_MAP_OP: return stack.Push(MapValue(opcode, stack.Pop()));
    case EFI_IFR_GET_OP:
    case EFI_IFR_SET_OP: return AccessVarStore(opcode, control, stack);
    case EFI_IFR_CONDITIONAL_OP: {
        const VALUE_STACK_ENTRY whenTrue = stack.Pop();
        const VALUE_STACK_ENTRY whenFalse = stack.Pop();
        return stack.Push(stack.Pop().IsTrue() ? whenTrue : whenFalse);
    }
    case EFI_IFR_THIS_OP: {
        VALUE_STACK_ENTRY value{EFI_IFR_TYPE_NUM_SIZE_64, 0};
        ReadQuestionValueById(control.questionId, control.pageIndex, value);
        return stack.Push(value);
    }
    default: return;
    }
}

}  // namespace

VALUE_STACK_ENTRY EvaluateValueExpression(const Opcode* first, const CONTROL_INFO& control) {
    ValueStack stack(control.hiiHandle);
    for (const Opcode* opcode = first; IsExpressionOpcode(opcode);) {
        if (opcode->OpCode == EFI_IFR_UNDEFINED_OP) return kUndefined;
        Apply(opcode, control, stack);
        opcode = opcode->OpCode == EFI_IFR_MAP_OP ? SkipScope(opcode) : NextOpcode(opcode);
    }
    const VALUE_STACK_ENTRY result = stack.Pop();
    return result.type < EFI_IFR_TYPE_OTHER ? result : kUndefined;
}
