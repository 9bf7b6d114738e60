// Whether a control is shown, greyed out or hidden, and whether the values pass the forms' validity checks.
#pragma once

#include <cstdint>

#include "engine/core/opcodes.h"
#include "engine/core/setup_records.h"

enum CONDITION_STATE : uint8_t {
    COND_NONE = 0,
    COND_SUPPRESS = 1,
    COND_GRAYOUT = 3,
    COND_INCONSISTENT = 4,
    COND_NO_SUBMIT = 5,
};

// Evaluated anew on every call. A control with an access class follows the access level instead of its conditions.
CONDITION_STATE GetControlConditionState(const CONTROL_INFO& control);
// The state of an opcode inside the control's scope, such as an option, under the condition that starts there.
CONDITION_STATE GetOpcodeConditionState(const CONTROL_INFO& control, const Opcode* condition, const Opcode* opcode);

// Both show the message of the first check that fails and then return true.
bool CheckInconsistentIf(uint32_t pageIndex);
bool CheckNoSubmitIf();
