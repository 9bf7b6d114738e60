// The expression operators that take or give texts.
#pragma once

#include "engine/core/expressions/value_stack.h"

// False when the opcode is none of them.
bool ApplyStringOperator(const Opcode* opcode, ValueStack& stack);
