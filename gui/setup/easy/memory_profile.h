// The easy page's choice among the memory modules' overclocking profiles. The board applies a choice at once.
#pragma once

#include "gui/setup/items/page_table.h"

Item MemoryProfileChoice();

// Asks the board which profile is selected, unless `forceDisabled` says that none is.
void ShowMemoryProfileText(bool forceDisabled);
