// Turns what the controls report into calls of their items' handlers, writes to the engine and hot keys.
#pragma once

#include "gui/toolkit/control_event.h"

// The callback of every control; the action code is the address of its item.
void OnItemEvent(uint64_t actionCode, CONTROL_EVENT* event, void* value);

// False while a date or time editor has its panel open.
bool IsTimedRefreshAllowed();
