// What moves on the easy page: temperatures, the core voltage, the fans and their two graphs.
#pragma once

#include "gui/setup/items/page_table.h"

Item Reading();
Item TemperatureGraph();
Item FanGraph();
void BuildEasyFanRows();

// Reads everything at once, so that the page does not open empty. The page must have its widgets.
void StartLiveReadings();
// Takes one reading; after a round of them, also a sample of the processor's temperature.
void EasyModeTick();

// Draws the processor fan's curve as the settings now have it, and starts the indicators.
void ShowFans();
// The same from another page, such as the fan page that stands over it; nothing while the easy page has no widgets.
void RefreshEasyFans();
void UpdateFanIndicators(bool turning);
