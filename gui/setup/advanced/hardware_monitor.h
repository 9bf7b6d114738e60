// The column of live readings at the right of the advanced mode.
#pragma once

#include <span>

#include "gui/setup/info/board_info.h"
#include "gui/setup/items/item_tree.h"

// The processor's, the memory's and the voltages' sections, with as many readings as the board shows of each.
void BuildHardwareMonitor(GUI_ITEM& column,
                          std::span<const size_t, kMonitorSectionCount> sectionRows = gBoardInfo.monitorSectionRows);

// Takes one reading; the column shows them all once a round is complete.
void HardwareMonitorTick(GUI_ITEM& column);

// The keys of the items that BuildHardwareMonitor makes, below the frame's table of keys. Each section has its own
// block: its rule, its title, then for each reading its cell, the cell's caption and its value.
enum : uint32_t {
    kMonitorRowKey = 0x7021,
    kMonitorHeaderKey = 0x7022,
    kMonitorIconKey = 0x7023,
    kMonitorTitleKey = 0x7024,
    kFirstMonitorSectionKey = 0x7840,
    kMonitorSectionKeys = 0x20,
    kMonitorSectionRuleOffset = 0,
    kMonitorSectionTitleOffset = 1,
    kMonitorFirstCellOffset = 2,
    kMonitorCellKeys = 3,  // the cell, its caption, its value
};
