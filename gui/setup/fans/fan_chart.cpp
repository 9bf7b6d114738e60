#include "gui/setup/fans/fan_chart.h"

#include <algorithm>

#include "gui/setup/fans/fan_curves.h"
#include "gui/setup/items/item_display.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/view_updates.h"
#include "platform/runtime/print.h"
#include "platform/uefi/private/fan_controller.h"

namespace {

// The scales' texts, beside the plot.
constexpr int32_t kDutyScaleGap = 31;  // from the scale's left edge to the plot
constexpr int32_t kDutyScaleWidth = 29;
constexpr int32_t kDegreeScaleGap = 4;  // under the plot
constexpr int32_t kDegreeScaleWidth = 40;
constexpr int32_t kScaleHeight = 16;
constexpr int32_t kScaleFontSize = 11;

void AppendScaleText(GUI_ITEM& page, std::u16string text, const Properties& properties) {
    AppendItem(page, Line(), {FontSize(kScaleFontSize), TextColor(kCaptionColor), properties}).own.text =
        std::move(text);
}

// The curve must meet the points' centres and the grid, also where the screen is stretched more one way than the
// other. So the chart's size is not left to the page's scaling.
void FitChartToGrid(GUI_ITEM& chart) {
    const int32_t margin = ScaleX(kFanChartMargin);
    UpdateSize(chart.view, FanChartWidth() + 2 * margin, FanChartHeight() + 2 * margin);
}

void FitPointToChart(GUI_ITEM& point) {
    const int32_t diameter = 2 * ScaleX(kFanChartMargin) + 1;
    UpdateSize(point.view, diameter, diameter);
}

// A plain picture would stay lit after the pointer has left. A button shows its focused picture while it is hovered.
Item CurvePoint() {
    return Item(LAYOUT_IMAGE_BUTTON)
        .Focusable(false)
        .OnUpdate(FitPointToChart)
        .With({{PROP_IMAGE_ID, PICTURE_FAN_POINT},
               {PROP_FOCUS_IMAGE_ID, PICTURE_FAN_POINT_HOVERED},
               {PROP_HOVER_IMAGE_ID, PICTURE_FAN_POINT_FOCUSED}});
}

FAN_CURVE FromPixels(const FAN_CURVE& pixels) { return PixelsToCurve(pixels, FanChartWidth(), FanChartHeight()); }

}  // namespace

GUI_ITEM& AppendFanChart(GUI_ITEM& area, ItemHandler onPointsMoved) {
    const int32_t chartWidth = kFanChartWidth + 2 * kFanChartMargin;
    const int32_t chartHeight = kFanChartHeight + 2 * kFanChartMargin;
    GUI_ITEM& chart = AppendItem(area, Item(LAYOUT_FAN_CURVE_CHART).OnUpdate(FitChartToGrid).OnActivate(onPointsMoved),
                                 {Box(0, 0, chartWidth, chartHeight),
                                  {PROP_CHART_ORIGIN_X, kFanChartMargin},
                                  {PROP_CHART_ORIGIN_Y, kFanChartMargin}});
    for (size_t i = 0; i < FAN_CURVE::kPoints; ++i) AppendItem(chart, CurvePoint());
    return chart;
}

void AppendChartScales(GUI_ITEM& page, int32_t x, int32_t y) {
    for (int32_t percent = 0; percent <= 100; percent += 20) {
        const int32_t top = y + kFanChartHeight * (100 - percent) / 100 - kScaleHeight / 2;
        AppendScaleText(page, Format(u"%d%%", percent),
                        {Box(x - kDutyScaleGap, top, kDutyScaleWidth, kScaleHeight), {PROP_TEXT_ALIGN, ALIGN_FAR}});
    }
    for (int32_t degrees = 0; degrees <= 100; degrees += 10) {
        const int32_t left = x + kFanChartWidth * degrees / 100 - kDegreeScaleWidth / 2;
        AppendScaleText(page, Format(u"%d°C", degrees),
                        {Box(left, y + kFanChartHeight + kDegreeScaleGap, kDegreeScaleWidth, kScaleHeight),
                         {PROP_TEXT_ALIGN, ALIGN_CENTER}});
    }
}

void DimFanCharts(GUI_ITEM& area, bool dimmed) {
    for (const auto& child : area.children) {
        for (const auto& point : child->children) point->view->SetHitTestable(!dimmed);
    }
}

void ShowCurveSet(CFanCurveChart& chart, FAN_CURVE_SET set) {
    for (int32_t& degrees : set.manual.x) degrees = std::max(degrees, set.lowestTemperature);
    for (int32_t& duty : set.manual.y) duty = std::max(duty, set.minimumDuty);
    set.manual.y.back() = kFanFullDuty;
    set.fanOff = chart.fanOff;
    chart.curves = CurveSetToPixels(set, FanChartWidth(), FanChartHeight());
    chart.RevertPoints();
    chart.GetView()->Invalidate();
}

FAN_CURVE ManualCurveOf(const CFanCurveChart& chart) { return FromPixels(chart.GetPoints()); }

bool HasUnappliedEdits(const CFanCurveChart& chart) {
    if (chart.mode != FAN_PROFILE_MANUAL) return false;
    return chart.fanOff != (chart.curves.fanOff != 0) || ManualCurveOf(chart) != FromPixels(chart.curves.manual);
}
