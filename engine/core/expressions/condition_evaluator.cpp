#include <algorithm>

#include "engine/core/expressions/string_operators.h"
#include "engine/core/hii_protocols.h"
#include "engine/core/hii_strings.h"
#include "engine/core/questions.h"
#include "engine/core/setup_tables.h"
#include "engine/core/variable_cache.h"

namespace {

// These end a circle of rules, and bound the time that a chain takes in which each rule names the next one twice.
constexpr size_t kMaxRuleDepth = 32;
constexpr size_t kMaxRuleEvaluations = 4096;

size_t NumberWidth(const CONTROL_INFO& question) {
    return std::min(GetQuestionWidth(question.question), sizeof(uint64_t));
}

bool IsOnPresentPage(uint32_t pageIndex) { return PageAt(pageIndex) != nullptr && IsPagePresent(*PageAt(pageIndex)); }

// A validity check speaks of the question before it on the page.
const CONTROL_INFO* FindCheckedQuestion(const CONTROL_INFO& check, const Opcode* head) {
    const CONTROL_INFO* question = nullptr;
    for (const CONTROL_INFO* control : PageControls(check.pageIndex)) {
        if (control == &check || (control->IsValidityCheck() && control->condition == head)) return question;
        if (IsQuestionOpcode(control->question)) question = control;
    }
    return nullptr;
}

// The one top-level page whose driver has that device path; `otherwise` when there is none, nothing when several have.
std::optional<uint16_t> FindTopPageOfDevice(const std::u16string& path, uint16_t otherwise) {
    std::optional<uint16_t> found;
    for (const PAGE_INFO* page : Pages()) {
        if (!IsPagePresent(*page) || page->parentPageIndex != 0 || HandleDevicePathText(page->hiiHandle) != path)
            continue;
        if (found) return std::nullopt;
        found = page->pageIndex;
    }
    return found.value_or(otherwise);
}

VALUE_STACK_ENTRY ReadQuestion(uint16_t questionId, uint32_t pageIndex, ValueStack& stack) {
    VALUE_STACK_ENTRY entry{EFI_IFR_TYPE_NUM_SIZE_64, 0};
    stack.Fail(ReadQuestionValueById(questionId, pageIndex, entry));
    return entry;
}

void ApplyLogic(const Opcode* opcode, ValueStack& stack) {
    switch (opcode->OpCode) {
    case EFI_IFR_AND_OP:
    case EFI_IFR_OR_OP: {
        const bool right = stack.PopBoolean();
        const bool left = stack.PopBoolean();
        return stack.PushBoolean(opcode->OpCode == EFI_IFR_AND_OP ? left && right : left || right);
    }
    case EFI_IFR_NOT_OP: return stack.PushBoolean(!stack.PopBoolean());
    case EFI_IFR_BITWISE_NOT_OP:
        return stack.PushNumber(~stack.Pop(EFI_IFR_TYPE_NUM_SIZE_8, EFI_IFR_TYPE_DATE, EFI_INVALID_PARAMETER).value);
    case EFI_IFR_CONDITIONAL_OP: {
        const VALUE_STACK_ENTRY whenTrue = stack.Pop();
        const VALUE_STACK_ENTRY whenFalse = stack.Pop();
        return stack.Push(stack.PopBoolean() ? whenTrue : whenFalse);
    }
    case EFI_IFR_DUP_OP: {
        const VALUE_STACK_ENTRY top = stack.Pop();
        stack.Push(top);
        return stack.Push(top);
    }
    default: return stack.Fail(EFI_UNSUPPORTED);
    }
}

void ApplyBinaryOperator(const Opcode* opcode, ValueStack& stack) {
    const VALUE_STACK_ENTRY right = stack.Pop();
    const VALUE_STACK_ENTRY left = stack.Pop();
    if (IsComparisonOperator(opcode)) {
        if (const auto truth = ApplyComparison(opcode, left, right, stack.Strings())) return stack.PushBoolean(*truth);
    } else if (const auto number = ApplyArithmetic(opcode, left, right)) {
        return stack.PushNumber(*number);
    }
    stack.Fail(EFI_INVALID_PARAMETER);
}

class ConditionEvaluator {
public:
    ConditionEvaluator(const Opcode* head, const CONTROL_INFO& control) : head_(head), control_(control) {}

    // Runs up to the first opcode that belongs to no expression.
    EFI_STATUS Evaluate(const Opcode* first, VALUE_STACK_ENTRY& result);

private:
    void Apply(const Opcode* opcode, ValueStack& stack);
    bool CompareQuestion(const Opcode* opcode, ValueStack& stack) const;
    void PushReferencedQuestion(const Opcode* opcode, ValueStack& stack) const;
    void PushThis(ValueStack& stack) const;
    void PushRule(uint8_t ruleId, ValueStack& stack);
    VALUE_STACK_ENTRY Read(uint16_t questionId, ValueStack& stack) const {
        return ReadQuestion(questionId, control_.pageIndex, stack);
    }

    const Opcode* head_;
    const CONTROL_INFO& control_;
    size_t ruleDepth_ = 0;
    size_t ruleEvaluations_ = 0;
};

EFI_STATUS ConditionEvaluator::Evaluate(const Opcode* first, VALUE_STACK_ENTRY& result) {
    ValueStack stack(control_.hiiHandle);
    for (const Opcode* opcode = first; IsExpressionOpcode(opcode); opcode = NextOpcode(opcode)) {
        Apply(opcode, stack);
        if (EFI_ERROR(stack.Status())) return stack.Status();
    }
    if (stack.Size() != 1) return EFI_INVALID_PARAMETER;
    result = stack.Pop();
    return EFI_SUCCESS;
}

void ConditionEvaluator::Apply(const Opcode* opcode, ValueStack& stack) {
    if (const auto constant = ConstantOf(opcode)) return stack.Push(*constant);
    if (IsComparisonOperator(opcode) || IsArithmeticOperator(opcode)) return ApplyBinaryOperator(opcode, stack);
    if (ApplyStringOperator(opcode, stack)) return;

    switch (opcode->OpCode) {
    case EFI_IFR_EQ_ID_VAL_OP:
    case EFI_IFR_EQ_ID_ID_OP:
    case EFI_IFR_EQ_ID_VAL_LIST_OP: return stack.PushBoolean(CompareQuestion(opcode, stack));
    case EFI_IFR_QUESTION_REF1_OP: return stack.Push(Read(OpcodeAs<EFI_IFR_QUESTION_REF1>(opcode).QuestionId, stack));
    case EFI_IFR_QUESTION_REF2_OP:
    case EFI_IFR_QUESTION_REF3_OP: return PushReferencedQuestion(opcode, stack);
    case EFI_IFR_THIS_OP: return PushThis(stack);
    case EFI_IFR_RULE_REF_OP: return PushRule(OpcodeAs<EFI_IFR_RULE_REF>(opcode).RuleId, stack);
    default: return ApplyLogic(opcode, stack);
    }
}

bool ConditionEvaluator::CompareQuestion(const Opcode* opcode, ValueStack& stack) const {
    const uint64_t value = Read(OpcodeAs<EFI_IFR_EQ_ID_VAL>(opcode).QuestionId, stack).value;
    if (opcode->OpCode == EFI_IFR_EQ_ID_VAL_OP) return value == OpcodeAs<EFI_IFR_EQ_ID_VAL>(opcode).Value;
    if (opcode->OpCode == EFI_IFR_EQ_ID_ID_OP)
        return value == Read(OpcodeAs<EFI_IFR_EQ_ID_ID>(opcode).QuestionId2, stack).value;

    const auto& list = OpcodeAs<EFI_IFR_EQ_ID_VAL_LIST>(opcode);
    for (size_t i = 0; i < list.ListLength; ++i) {
        if (OpcodeNumber(opcode, sizeof list + i * sizeof(uint16_t), sizeof(uint16_t)) == static_cast<uint16_t>(value))
            return true;
    }
    return false;
}

void ConditionEvaluator::PushReferencedQuestion(const Opcode* opcode, ValueStack& stack) const {
    const uint64_t questionId = stack.PopNumber(EFI_NOT_FOUND);
    const EFI_GUID formSet = OpcodeGuid(opcode, offsetof(EFI_IFR_QUESTION_REF3, Guid));
    const auto pathToken =
        static_cast<uint16_t>(OpcodeNumber(opcode, offsetof(EFI_IFR_QUESTION_REF3, DevicePath), sizeof(uint16_t)));

    std::optional<uint16_t> pageIndex = control_.pageIndex;
    if (formSet != EFI_GUID{}) {
        pageIndex = FindFirstPageOfFormSet(formSet);
    } else if (pathToken != 0) {
        const auto path = HiiGetString(control_.hiiHandle, pathToken);
        pageIndex = path ? FindTopPageOfDevice(*path, control_.pageIndex) : std::nullopt;
    }
    if (!pageIndex || questionId > UINT16_MAX) return stack.Fail(EFI_NOT_FOUND);
    stack.Push(ReadQuestion(static_cast<uint16_t>(questionId), *pageIndex, stack));
}

void ConditionEvaluator::PushThis(ValueStack& stack) const {
    if (!control_.IsValidityCheck()) return stack.Push(Read(control_.questionId, stack));

    const CONTROL_INFO* question = FindCheckedQuestion(control_, head_);
    if (question == nullptr) return stack.Fail(EFI_UNSUPPORTED);
    if (question->question->OpCode != EFI_IFR_STRING_OP) return stack.Push(Read(question->questionId, stack));

    std::vector<uint8_t> value;
    stack.Fail(ReadControlValue(*question, value));
    const std::u16string text = QuestionValueToText(value);
    // Nothing has been entered yet, so there is nothing to object to.
    if (text.empty()) stack.Fail(EFI_NOT_STARTED);
    stack.PushText(text);
}

void ConditionEvaluator::PushRule(uint8_t ruleId, ValueStack& stack) {
    const auto controls = PageControls(control_.pageIndex);
    const auto rule = std::ranges::find_if(controls, [ruleId](const CONTROL_INFO* control) {
        return control->type == CONTROL_TYPE_RULE && control->questionId == ruleId && control->condition != nullptr;
    });
    if (rule == controls.end()) return stack.Fail(EFI_NOT_FOUND);
    if (ruleDepth_ == kMaxRuleDepth || ++ruleEvaluations_ > kMaxRuleEvaluations) return stack.Fail(EFI_ABORTED);

    VALUE_STACK_ENTRY result;
    ++ruleDepth_;
    stack.Fail(Evaluate((*rule)->condition, result));
    --ruleDepth_;
    stack.Push(result);
}

}  // namespace

EFI_STATUS EvaluateCondition(const Opcode* head, const CONTROL_INFO& control, VALUE_STACK_ENTRY& result) {
    if (!IsConditionOpcode(head) && head->OpCode != EFI_IFR_VALUE_OP) return EFI_INVALID_PARAMETER;
    return ConditionEvaluator(head, control).Evaluate(NextOpcode(head), result);
}

EFI_STATUS ReadQuestionValueById(uint16_t questionId, uint32_t pageIndex, VALUE_STACK_ENTRY& entry) {
    if (!IsOnPresentPage(pageIndex)) return EFI_NOT_FOUND;
    const CONTROL_INFO* question = FindQuestion(pageIndex, questionId);
    if (question == nullptr) return EFI_SUCCESS;
    // A variable that was never stored reads as zeros, as the page shows it.
    entry.value = 0;
    if (!HasStorage(*question)) {
        ReadUnstoredValue(*question, std::span(reinterpret_cast<uint8_t*>(&entry.value), NumberWidth(*question)));
        return EFI_SUCCESS;
    }
    ReadQuestionValue(question->variableIndex, GetVarStoreOffset(*question), NumberWidth(*question), &entry.value);
    return EFI_SUCCESS;
}

EFI_STATUS WriteQuestionValueById(uint16_t questionId, uint32_t pageIndex, const VALUE_STACK_ENTRY& entry) {
    if (!IsOnPresentPage(pageIndex)) return EFI_NOT_FOUND;
    const CONTROL_INFO* question = FindQuestion(pageIndex, questionId);
    if (question == nullptr || !HasStorage(*question)) return EFI_SUCCESS;
    return WriteQuestionValue(question->variableIndex, GetVarStoreOffset(*question), NumberWidth(*question),
                              &entry.value);
}
