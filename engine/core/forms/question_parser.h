// Makes the control record of one question from its opcode and the opcodes in its scope.
#pragma once

#include "engine/core/forms/var_stores.h"

// `control` comes with its opcode, type, condition and the flags that its place in the form gives it. Null when
// memory is short.
CONTROL_INFO* ParseQuestion(CONTROL_INFO control, VarStoreMap& varStores, bool onStandardMap);

// CONTROL_TYPE_CHECKBOX or CONTROL_TYPE_CHECKBOX_GUID.
CONTROL_TYPE GetCheckBoxType(const Opcode* checkBox);

void SetRefreshPeriod(CONTROL_INFO& control, uint32_t period);
