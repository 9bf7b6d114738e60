// The fan page's charts: the scales around them, and the way between a chart's pixels and a fan's curves.
#pragma once

#include "gui/setup/items/page_table.h"
#include "gui/toolkit/controls/fan_curve_chart.h"

// The chart's margin around its plot, which is also the radius of a point.
constexpr int32_t kFanChartMargin = 10;

// The chart of one fan, at the top left of the area that holds the charts of all fans.
GUI_ITEM& AppendFanChart(GUI_ITEM& area, ItemHandler onPointsMoved);
// The duties left of a plot whose top left corner is at (x, y) on the page, and the temperatures under it.
void AppendChartScales(GUI_ITEM& page, int32_t x, int32_t y);
// A dimmed chart's points cannot be dragged.
void DimFanCharts(GUI_ITEM& area, bool dimmed);

// Drops the edits. The manual curve is lifted to the fan's minimum duty.
void ShowCurveSet(CFanCurveChart& chart, FAN_CURVE_SET set);
// Where the points are now, in degrees and duties.
FAN_CURVE ManualCurveOf(const CFanCurveChart& chart);
bool HasUnappliedEdits(const CFanCurveChart& chart);
