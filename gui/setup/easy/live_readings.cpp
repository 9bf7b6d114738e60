#include "gui/setup/easy/live_readings.h"

#include <algorithm>

#include "gui/setup/easy/easy_keys.h"
#include "gui/setup/easy/easy_mode.h"
#include "gui/setup/fans/fan_curves.h"
#include "gui/setup/info/board_info.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/controls/busy_indicator.h"
#include "gui/toolkit/controls/line_graph.h"
#include "resources/string_ids.h"

using namespace easy;

namespace {

struct RotatingValue {
    INFO_ID info;
    uint32_t key;
};
constexpr RotatingValue kRotation[] = {
    {INFO_CPU_FAN, kCpuFanSpeed},
    {INFO_CHASSIS_FAN, kChassisFanSpeed},
    {INFO_CORE_VOLTAGE, kCoreVoltage},
    {INFO_BOARD_TEMPERATURE, kBoardTemperature},
};

struct FanRow {
    EFI_STRING_ID name;
    uint32_t speedKey;  // That item keeps the speed in its number.
    uint32_t indicatorKey;
};
constexpr FanRow kFanRows[gBoardInfo.fanCount] = {
    {STR_CPU_FAN, kCpuFanSpeed, kCpuFanIndicator},
    {STR_CHASSIS_FAN, kChassisFanSpeed, kChassisFanIndicator},
};
constexpr int32_t kFanRowHeight = 72;
constexpr int64_t kFastestSlowFan = 999;

constexpr GRAPH_FORMAT kTemperatureFormat = {.fullScale = 100};
constexpr GRAPH_FORMAT kFanFormat = {.showsFanCurve = 1, .fullScale = 100};

size_t gRotationPosition;

void Read(const RotatingValue& value) {
    GUI_ITEM& item = gEasyModePage[value.key];
    if (const auto text = GetInfoText(value.info, &item.own.number)) SetItemText(item, *text);
}

void SampleTemperature(int32_t times) {
    const int64_t degrees = std::clamp<int64_t>(GetHwValue(HW_CPU_TEMPERATURE), 0, kTemperatureFormat.fullScale);
    auto* graph = static_cast<CLineGraph*>(gEasyModePage[kTemperatureGraph].widget);
    while (times-- > 0) graph->AppendSample(static_cast<uint16_t>(degrees));
    Read({INFO_CPU_TEMPERATURE, kCpuTemperature});
}

void RefreshEasyFanGraph() {
    const GUI_ITEM& graph = gEasyModePage[kFanGraph];
    // One less, so that a curve along the right or the bottom edge is still inside.
    static_cast<CLineGraph*>(graph.widget)
        ->SetCurves(CurveSetToPixels(CurrentFanCurveSet(FAN_GROUP_CPU), graph.view->GetWidth() - 1,
                                     graph.view->GetHeight() - 1));
}

}  // namespace

Item Reading() { return Line(STR_NOT_AVAILABLE); }

Item TemperatureGraph() {
    return Item(LAYOUT_LINE_GRAPH).With(Properties::Pointer(PROP_GRAPH_FORMAT, &kTemperatureFormat));
}

Item FanGraph() {
    return Item(LAYOUT_LINE_GRAPH)
        .With({Properties::Pointer(PROP_GRAPH_FORMAT, &kFanFormat), {PROP_GRAPH_LINE_COLOR, kAccentColor}});
}

void BuildEasyFanRows() {
    GUI_ITEM& list = gEasyModePage[kFanList];
    int32_t y = 0;
    for (const FanRow& row : kFanRows) {
        AppendItem(list, Item(LAYOUT_BUSY_INDICATOR), IconBox(0, y, 52, 52)).key = row.indicatorKey;
        AppendItem(list, Line(row.name), {Box(68, y + 2, 260, 20), FontSize(13), TextColor(kSoftTextColor)});
        AppendItem(list, Reading(), {Box(68, y + 22, 260, 28), FontSize(20)}).key = row.speedKey;
        y += kFanRowHeight;
    }
}

void StartLiveReadings() {
    gRotationPosition = 0;
    for (const RotatingValue& value : kRotation) Read(value);
    // The graph starts as a level line rather than with a step up from zero.
    SampleTemperature(gEasyModePage[kTemperatureGraph].view->GetWidth());
}

void EasyModeTick() {
    Read(kRotation[gRotationPosition]);
    gRotationPosition = (gRotationPosition + 1) % std::size(kRotation);
    if (gRotationPosition != 0) return;
    UpdateFanIndicators(true);
    SampleTemperature(1);
}

void ShowFans() {
    RefreshEasyFanGraph();
    UpdateFanIndicators(true);
}

void UpdateFanIndicators(bool turning) {
    for (const FanRow& row : kFanRows) {
        const int64_t speed = gEasyModePage[row.speedKey].own.number;
        auto* indicator = static_cast<CBusyIndicator*>(gEasyModePage[row.indicatorKey].widget);
        indicator->stillPictureId = speed > 0 ? 0 : PICTURE_FAN_STOPPED;
        indicator->SetTiming(speed <= kFastestSlowFan ? BUSY_SLOW_FAN : BUSY_FAST_FAN);
        indicator->Run(turning && speed > 0);
    }
}
