#include "gui/setup/fans/fan_chart.h"

#include <algorithm>

#include "gui/setup/fans/fan_curves.h"
#include "gui/setup/items/item_display.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/view_updates.h"
#include "platform/runtime/print.h"
#include "platform/uefi/private/fan_controller.h"

namespace {

// Where the grid lies in its picture.
constexpr int32_t kAreaWidth = 586;
constexpr int32_t kAreaHeight = 297;
constexpr int32_t kGridX = 51;
constexpr int32_t kGridY = 21;

constexpr int32_t kPointRadius = 10;

// The first children of the area.
enum : size_t { kGrid, kDimmedGrid };

void AppendScaleText(GUI_ITEM& area, std::u16string text, const Properties& properties) {
    AppendItem(area, Line(), {FontSize(11), TextColor(kCaptionColor), properties}).own.text = std::move(text);
}

void AppendGrid(GUI_ITEM& area) {
    AppendItem(area, Picture(PICTURE_FAN_CHART), Size(kAreaWidth, kAreaHeight));
    AppendItem(area, Picture(PICTURE_FAN_CHART_DIMMED).Hidden(), Size(kAreaWidth, kAreaHeight));
    for (int32_t percent = 0; percent <= 100; percent += 20) {
        const int32_t y = kGridY + kFanChartHeight * (100 - percent) / 100;
        AppendScaleText(area, Format(u"%d%%", percent), {Box(4, y - 8, 38, 16), {PROP_TEXT_ALIGN, ALIGN_FAR}});
    }
    for (int32_t degrees = 0; degrees <= 100; degrees += 10) {
        const int32_t x = kGridX + kFanChartWidth * degrees / 100;
        AppendScaleText(area, Format(u"%d°C", degrees),
                        {Box(x - 22, kGridY + kFanChartHeight + 8, 44, 16), {PROP_TEXT_ALIGN, ALIGN_CENTER}});
    }
}

// The curve must meet the points' centres and the grid, also where the screen is stretched more one way than the
// other. So these sizes are not left to the page's scaling.
void FitChartToGrid(GUI_ITEM& chart) {
    const int32_t radius = ScaleX(kPointRadius);
    UpdatePosition(chart.view, ScaleX(kGridX) - radius, ScaleY(kGridY) - radius);
    UpdateSize(chart.view, FanChartWidth() + 2 * radius, FanChartHeight() + 2 * radius);
}

void FitPointToChart(GUI_ITEM& point) {
    const int32_t diameter = 2 * ScaleX(kPointRadius) + 1;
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

Item FanChartArea() { return Group().With(Size(kAreaWidth, kAreaHeight)); }

GUI_ITEM& AppendFanChart(GUI_ITEM& area, ItemHandler onPointsMoved) {
    if (area.children.empty()) AppendGrid(area);
    GUI_ITEM& chart = AppendItem(area, Item(LAYOUT_FAN_CURVE_CHART).OnUpdate(FitChartToGrid).OnActivate(onPointsMoved),
                                 {{PROP_CHART_ORIGIN_X, kPointRadius}, {PROP_CHART_ORIGIN_Y, kPointRadius}});
    for (size_t i = 0; i < FAN_CURVE::kPoints; ++i) AppendItem(chart, CurvePoint());
    return chart;
}

void DimFanCharts(GUI_ITEM& area, bool dimmed) {
    SetItemState(*area.children[kGrid], dimmed ? CONTROL_STATE_HIDDEN : CONTROL_STATE_NORMAL);
    SetItemState(*area.children[kDimmedGrid], dimmed ? CONTROL_STATE_NORMAL : CONTROL_STATE_HIDDEN);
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
