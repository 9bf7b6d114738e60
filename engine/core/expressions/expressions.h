// Evaluates the expressions of forms: runs of postfix opcodes that push operands and apply operators to them.
#pragma once

#include "engine/core/opcodes.h"
#include "engine/core/setup_records.h"

struct VALUE_STACK_ENTRY {
    uint8_t type = EFI_IFR_TYPE_OTHER;
    uint64_t value = 0;  // A string is its id in the package list of the expression.

    bool IsTrue() const { return static_cast<uint8_t>(value) != 0; }
};

// The expression that follows `head`, a condition or a VALUE opcode. `control` says where questions are looked up and
// what THIS is. An operand of the wrong type, or more or less than one result, is an error.
EFI_STATUS EvaluateCondition(const Opcode* head, const CONTROL_INFO& control, VALUE_STACK_ENTRY& result);

// The smaller language of READ and WRITE, which can also get and set bytes of a varstore. It skips what it does not
// know; without a result it gives EFI_IFR_TYPE_UNDEFINED.
VALUE_STACK_ENTRY EvaluateValueExpression(const Opcode* first, const CONTROL_INFO& control);

// Up to eight bytes of the working value. The question is looked for on the page, then in its whole package list; when
// there is none, nothing is read or written.
EFI_STATUS ReadQuestionValueById(uint16_t questionId, uint32_t pageIndex, VALUE_STACK_ENTRY& entry);
EFI_STATUS WriteQuestionValueById(uint16_t questionId, uint32_t pageIndex, const VALUE_STACK_ENTRY& entry);
