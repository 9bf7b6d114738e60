// The fan page's charts: the grid with its scales, and the way between a chart's pixels and a fan's curves.
#pragma once

#include "gui/setup/items/page_table.h"
#include "gui/toolkit/controls/fan_curve_chart.h"

// 586 x 297. It holds the charts of all fans in the same place; the page shows one of them at a time.
Item FanChartArea();
GUI_ITEM& AppendFanChart(GUI_ITEM& area, ItemHandler onPointsMoved);
// A dimmed chart's points cannot be dragged.
void DimFanCharts(GUI_ITEM& area, bool dimmed);

// Drops the edits. The manual curve is lifted to the fan's minimum duty.
void ShowCurveSet(CFanCurveChart& chart, FAN_CURVE_SET set);
// Where the points are now, in degrees and duties.
FAN_CURVE ManualCurveOf(const CFanCurveChart& chart);
bool HasUnappliedEdits(const CFanCurveChart& chart);
