// The part of questions.h that recognises special controls.
#include "engine/core/questions.h"
#include "engine/core/setup_image.h"
#include "engine/core/setup_tables.h"

namespace {

bool IsComparison(const Opcode* opcode) {
    return opcode->OpCode == EFI_IFR_EQ_ID_VAL_OP || opcode->OpCode == EFI_IFR_EQ_ID_VAL_LIST_OP;
}

uint32_t VariableComparedBy(const Opcode* condition, uint16_t pageIndex) {
    if (condition == nullptr) return 0;
    if (condition->OpCode != EFI_IFR_SUPPRESS_IF_OP && condition->OpCode != EFI_IFR_GRAY_OUT_IF_OP) return 0;
    const Opcode* comparison = NextOpcode(condition);
    if (comparison->OpCode == EFI_IFR_NOT_OP) comparison = NextOpcode(comparison);
    if (!IsComparison(comparison)) return 0;
    const CONTROL_INFO* question = FindQuestion(pageIndex, OpcodeAs<EFI_IFR_EQ_ID_VAL>(comparison).QuestionId);
    return question != nullptr ? question->variableIndex : 0;
}

const SPECIAL_CONTROL* SpecialRecordOf(uint32_t variableIndex) {
    const VARIABLE_INFO* variable = VariableAt(variableIndex);
    if (variable == nullptr) return nullptr;
    for (const SPECIAL_CONTROL* record : gSpecialControls) {
        if (record->variableGuid == variable->guid) return record;
    }
    return nullptr;
}

const Opcode* FirstComparison(const Opcode* condition) {
    for (const Opcode* opcode : OpcodesInScope(condition)) {
        if (IsComparison(opcode)) return opcode;
    }
    return nullptr;
}

}  // namespace

uint32_t GetConditionVariable(const CONTROL_INFO& control) {
    return VariableComparedBy(control.condition, control.pageIndex);
}

const Opcode* FindSpecialControlRecord(const CONTROL_INFO& control, uint32_t& variableIndex,
                                       const SPECIAL_CONTROL*& record) {
    const auto conditions = EnclosingConditions(control.condition, control.question);
    for (const Opcode* condition : conditions.value_or(std::vector<const Opcode*>())) {
        const uint32_t compared =
            condition == control.condition ? variableIndex : VariableComparedBy(condition, control.pageIndex);
        const SPECIAL_CONTROL* special = SpecialRecordOf(compared);
        const Opcode* comparison = special != nullptr ? FirstComparison(condition) : nullptr;
        if (comparison == nullptr) continue;
        variableIndex = compared;
        record = special;
        return comparison;
    }
    return nullptr;
}

uint16_t GetSpecialControlValue(const CONTROL_INFO& control, const SPECIAL_CONTROL** record) {
    uint32_t variableIndex = GetConditionVariable(control);
    const SPECIAL_CONTROL* special = nullptr;
    const Opcode* comparison = FindSpecialControlRecord(control, variableIndex, special);
    if (record != nullptr) *record = special;
    if (comparison == nullptr) return kNotSpecial;
    if (comparison->OpCode == EFI_IFR_EQ_ID_VAL_OP) return OpcodeAs<EFI_IFR_EQ_ID_VAL>(comparison).Value;
    return static_cast<uint16_t>(OpcodeNumber(comparison, sizeof(EFI_IFR_EQ_ID_VAL_LIST), sizeof(uint16_t)));
}
