// Rows whose questions ask to be read again from time to time.
#pragma once

#include "engine/core/setup_records.h"
#include "gui/setup/items/item_tree.h"

// 0 for never.
uint8_t GetRefreshSeconds(const CONTROL_INFO& control);

// For a row that has all its items. The readings of the monitor form and the questions that show what the hardware
// runs with get a period of their own.
void SetRowRefresh(GUI_ITEM& row);

// Call it once a second for the form page on the screen. An own item in a row takes part through its countdown: each
// time that runs out its update handler is asked for a new value.
void RefreshTimedRows(GUI_ITEM& form);

constexpr uint8_t kLiveValueSeconds = 3;
