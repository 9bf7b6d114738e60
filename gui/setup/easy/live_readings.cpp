#include "gui/setup/easy/live_readings.h"

#include <algorithm>
#include <array>

#include "gui/setup/easy/easy_keys.h"
#include "gui/setup/easy/easy_mode.h"
#include "gui/setup/fans/fan_curves.h"
#include "gui/setup/info/board_info.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/application.h"
#include "gui/toolkit/controls/busy_indicator.h"
#include "gui/toolkit/controls/line_graph.h"
#include "resources/string_ids.h"

using namespace easy;

namespace {

constexpr uint32_t FanKey(size_t fan, uint32_t offset) {
    return kFirstFanRow + static_cast<uint32_t>(fan) * kFanRowStride + offset;
}

struct RotatingValue {
    INFO_ID info;
    uint32_t key;
    EFI_STRING_ID shown;
};
constexpr EFI_STRING_ID kShownFanSpeeds[] = {STR_SHOWN_FAN_1, STR_SHOWN_FAN_2, STR_SHOWN_FAN_3,
                                             STR_SHOWN_FAN_4, STR_SHOWN_FAN_5, STR_SHOWN_FAN_6};
static_assert(gBoardInfo.fanCount <= std::size(kShownFanSpeeds), "a string for each fan's speed");
// Each fan in turn, then the voltage and the board's temperature.
constexpr std::array<RotatingValue, gBoardInfo.fanCount + 2> kRotation = [] {
    std::array<RotatingValue, gBoardInfo.fanCount + 2> rotation{};
    for (size_t fan = 0; fan < gBoardInfo.fanCount; ++fan) {
        const INFO_ID info = fan == 0   ? INFO_CPU_FAN
                             : fan == 1 ? INFO_CHASSIS_FAN
                                        : static_cast<INFO_ID>(INFO_FIRST_EXTRA_FAN + fan - kTunedFanCount);
        rotation[fan] = {info, FanKey(fan, kFanSpeedOffset), kShownFanSpeeds[fan]};
    }
    rotation[gBoardInfo.fanCount] = {INFO_CORE_VOLTAGE, kCoreVoltage, STR_SHOWN_CORE_VOLTAGE};
    rotation[gBoardInfo.fanCount + 1] = {INFO_BOARD_TEMPERATURE, kBoardTemperature, STR_SHOWN_BOARD_TEMPERATURE};
    return rotation;
}();

constexpr EFI_STRING_ID kTunedFanNames[kTunedFanCount] = {STR_CPU_FAN, STR_CHASSIS_FAN};

// A fan's row in the list, and its parts within the row.
constexpr int32_t kFanRowWidth = 358, kFanRowHeight = 72;
constexpr int32_t kIndicatorSize = 52;
constexpr int32_t kFanTextX = 68, kFanTextWidth = 260;
constexpr int32_t kFanNameY = 2, kFanNameHeight = 20, kFanNameSize = 13;
constexpr int32_t kFanSpeedY = 22, kFanSpeedHeight = 28, kFanSpeedSize = 20;
constexpr int64_t kFastestSlowFan = 999;

constexpr GRAPH_FORMAT kTemperatureFormat = {.fullScale = 100};
constexpr GRAPH_FORMAT kFanFormat = {.showsFanCurve = 1, .fullScale = 100};
// The fan curve's plot within the mini graph: the same room is kept free on the right and at the bottom. Both are
// scaled with the screen's width, as the graph's properties are.
constexpr int32_t kFanPlotX = 17, kFanPlotY = 13;

size_t gRotationPosition;

void Read(const RotatingValue& value) {
    GUI_ITEM& item = gEasyModePage[value.key];
    if (const auto text = GetInfoText(value.info, &item.own.number)) ShowComputedText(item, value.shown, *text);
}

void SampleTemperature(int32_t times) {
    const int64_t degrees = std::clamp<int64_t>(GetHwValue(HW_CPU_TEMPERATURE), 0, kTemperatureFormat.fullScale);
    auto* graph = static_cast<CLineGraph*>(gEasyModePage[kTemperatureGraph].widget);
    while (times-- > 0) graph->AppendSample(static_cast<uint16_t>(degrees));
    Read({INFO_CPU_TEMPERATURE, kCpuTemperature, STR_SHOWN_CPU_TEMPERATURE});
}

void RefreshEasyFanGraph() {
    const GUI_ITEM& graph = gEasyModePage[kFanGraph];
    const int32_t width = graph.view->GetWidth() - 2 * ScaleX(kFanPlotX);
    const int32_t height = graph.view->GetHeight() - 2 * ScaleX(kFanPlotY);
    static_cast<CLineGraph*>(graph.widget)
        ->SetCurves(CurveSetToPixels(CurrentFanCurveSet(FAN_GROUP_CPU), width, height));
}

}  // namespace

Item Reading() { return Line(STR_NOT_AVAILABLE); }

Item TemperatureGraph() {
    return Item(LAYOUT_LINE_GRAPH).With(Properties::Pointer(PROP_GRAPH_FORMAT, &kTemperatureFormat));
}

Item FanGraph() {
    return Item(LAYOUT_LINE_GRAPH)
        .With({Properties::Pointer(PROP_GRAPH_FORMAT, &kFanFormat),
               {PROP_GRAPH_LINE_COLOR, kAccentColor},
               {PROP_CHART_ORIGIN_X, kFanPlotX},
               {PROP_CHART_ORIGIN_Y, kFanPlotY}});
}

void BuildEasyFanRows() {
    GUI_ITEM& list = gEasyModePage[kFanList];
    // More fans than fit at the row's height share the list.
    const int32_t rowHeight = std::min<int32_t>(kFanRowHeight, kFanListHeight / gBoardInfo.fanCount);
    static_assert(kFanListHeight / gBoardInfo.fanCount >= kFanSpeedY + kFanSpeedHeight, "room for each fan's speed");
    for (size_t fan = 0; fan < gBoardInfo.fanCount; ++fan) {
        GUI_ITEM& row = AppendItem(list, Group(), Size(kFanRowWidth, rowHeight));
        row.key = FanKey(fan, 0);
        AppendItem(row, Item(LAYOUT_BUSY_INDICATOR), Box(0, 0, kIndicatorSize, kIndicatorSize)).key =
            FanKey(fan, kFanIndicatorOffset);
        GUI_ITEM& name = AppendItem(row, Line(fan < kTunedFanCount ? kTunedFanNames[fan] : 0),
                                    {Box(kFanTextX, kFanNameY, kFanTextWidth, kFanNameHeight), FontSize(kFanNameSize),
                                     TextColor(kSoftTextColor)});
        name.key = FanKey(fan, kFanNameOffset);
        if (fan >= kTunedFanCount) name.own.text = kExtraFans[fan - kTunedFanCount].name;
        AppendItem(row, Reading(),
                   {Box(kFanTextX, kFanSpeedY, kFanTextWidth, kFanSpeedHeight), FontSize(kFanSpeedSize)})
            .key = FanKey(fan, kFanSpeedOffset);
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

void RefreshEasyFans() {
    if (gEasyModePage.IsBuilt() && gEasyModePage.Root().view) ShowFans();
}

void UpdateFanIndicators(bool turning) {
    for (size_t fan = 0; fan < gBoardInfo.fanCount; ++fan) {
        const int64_t speed = gEasyModePage[FanKey(fan, kFanSpeedOffset)].own.number;
        auto* indicator = static_cast<CBusyIndicator*>(gEasyModePage[FanKey(fan, kFanIndicatorOffset)].widget);
        indicator->stillPictureId = speed > 0 ? 0 : PICTURE_FAN_STOPPED;
        indicator->SetTiming(speed <= kFastestSlowFan ? BUSY_SLOW_FAN : BUSY_FAST_FAN);
        indicator->Run(turning && speed > 0);
    }
}
