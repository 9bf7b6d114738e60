// The operands of one evaluation, and the operators on numbers that both evaluators share.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/expressions/expressions.h"
#include "platform/runtime/fallible.h"

// Remembers its first failure. A pop that fails gives zero or an empty text, so an operator runs to its end unchecked.
class ValueStack {
public:
    explicit ValueStack(EFI_HII_HANDLE strings) : strings_(strings) {}

    // An operand that memory cannot hold fails the evaluation.
    void Push(VALUE_STACK_ENTRY entry) {
        if (!TryAppend(entries_, entry)) Fail(EFI_OUT_OF_RESOURCES);
    }
    void PushNumber(uint64_t number) { Push({EFI_IFR_TYPE_NUM_SIZE_64, number}); }
    void PushBoolean(bool truth) { Push({EFI_IFR_TYPE_BOOLEAN, truth}); }
    // Adds the text to the package list.
    void PushText(std::u16string_view text);

    VALUE_STACK_ENTRY Pop();
    // These fail with `mismatch` when the operand's type is not in the range.
    VALUE_STACK_ENTRY Pop(uint8_t lowestType, uint8_t highestType, EFI_STATUS mismatch);
    uint64_t PopNumber(EFI_STATUS mismatch = EFI_UNSUPPORTED);
    std::u16string PopText(EFI_STATUS mismatch = EFI_UNSUPPORTED);
    bool PopBoolean();

    std::u16string TextOf(const VALUE_STACK_ENTRY& string);

    // Does nothing for a status that is no error.
    void Fail(EFI_STATUS status);
    EFI_STATUS Status() const { return status_; }
    size_t Size() const { return entries_.size(); }
    EFI_HII_HANDLE Strings() const { return strings_; }

private:
    EFI_HII_HANDLE strings_;
    std::vector<VALUE_STACK_ENTRY> entries_;
    EFI_STATUS status_ = EFI_SUCCESS;
};

// Every opcode that may stand in an expression, whether an evaluator knows it or not.
bool IsExpressionOpcode(const Opcode* opcode);
bool IsComparisonOperator(const Opcode* opcode);
bool IsArithmeticOperator(const Opcode* opcode);

// Nothing when the opcode is no constant.
std::optional<VALUE_STACK_ENTRY> ConstantOf(const Opcode* opcode);
// Below, at or above 0; nothing when the two cannot be compared. Numbers are unsigned.
std::optional<int> CompareValues(const VALUE_STACK_ENTRY& left, const VALUE_STACK_ENTRY& right, EFI_HII_HANDLE strings);
// Both nothing when the operands do not allow it, as a divisor of zero does not.
std::optional<bool> ApplyComparison(const Opcode* opcode, const VALUE_STACK_ENTRY& left, const VALUE_STACK_ENTRY& right,
                                    EFI_HII_HANDLE strings);
std::optional<uint64_t> ApplyArithmetic(const Opcode* opcode, const VALUE_STACK_ENTRY& left,
                                        const VALUE_STACK_ENTRY& right);
