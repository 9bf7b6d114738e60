// The column of live readings at the right of the advanced mode.
#pragma once

#include "gui/setup/items/item_tree.h"

void BuildHardwareMonitor(GUI_ITEM& column);

// Takes one reading; the column shows them all once a round is complete.
void HardwareMonitorTick(GUI_ITEM& column);
