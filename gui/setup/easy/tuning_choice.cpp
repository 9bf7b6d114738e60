#include "gui/setup/easy/tuning_choice.h"

#include <algorithm>

#include "gui/setup/easy/easy_keys.h"
#include "gui/setup/easy/easy_mode.h"
#include "gui/setup/info/tuning_mode.h"
#include "gui/setup/theme.h"
#include "platform/uefi/private/setup_variable.h"
#include "resources/string_ids.h"

using namespace easy;

namespace {

struct ModeLook {
    EFI_STRING_ID name;
    uint32_t color;
    PICTURE_ID levels;
    PICTURE_ID gauge;
};
constexpr ModeLook kLooks[kTuningCustomized + 1] = {
    {STR_TUNING_POWER_SAVING, 0xFF6CE55A, PICTURE_LEVELS_POWER_SAVING, PICTURE_GAUGE_POWER_SAVING},
    {STR_TUNING_NORMAL, 0xFFFFFFFF, PICTURE_LEVELS_NORMAL, PICTURE_GAUGE_NORMAL},
    {STR_TUNING_OPTIMAL, 0xFFFF0037, PICTURE_LEVELS_OPTIMAL, PICTURE_GAUGE_OPTIMAL},
    {STR_TUNING_CUSTOMIZED, 0xFF1CECFE, PICTURE_LEVELS_CUSTOMIZED, PICTURE_GAUGE_CUSTOMIZED},
};

uint8_t gPendingMode;

void ShowTuningModeChoice(uint8_t mode) {
    gPendingMode = mode;
    const ModeLook& look = kLooks[mode];
    SetItemProperties(gEasyModePage[kTuningLevels], {PROP_IMAGE_ID, look.levels});
    SetItemProperties(gEasyModePage[kTuningGauge], {PROP_IMAGE_ID, look.gauge});
    SetItemProperties(gEasyModePage[kTuningName], {TextColor(look.color),
                                                   {PROP_TEXT_COLOR_FOCUSED, look.color},
                                                   {PROP_TEXT_COLOR_HOVER, look.color},
                                                   {PROP_TEXT_COLOR_FOCUS_HOVER, look.color}});
    SetItemString(gEasyModePage[kTuningName], look.name);
}

}  // namespace

Item TuningPicture() { return Item(LAYOUT_ANIMATED_IMAGE_BUTTON).OnActivate(SelectNextTuningMode); }

Item TuningName() { return Card(SelectNextTuningMode).With(FontSize(15)); }

Item Arrow(PICTURE_ID picture, PICTURE_ID hovered, ItemHandler onClick) {
    return Link(0, onClick)
        .Focusable(false)
        .With({{PROP_REPORT_WHEN_NOT_FOCUSABLE, true}, {PROP_IMAGE_ID, picture}, {PROP_HOVER_IMAGE_ID, hovered}});
}

void SelectNextTuningMode() { ShowTuningModeChoice(NextTuningMode(gPendingMode)); }

void OnTuningPrevious() { ShowTuningModeChoice(PreviousTuningMode(gPendingMode)); }

void LoadPendingTuningMode() {
    SyncTuningModeFromOc();
    ShowTuningModeChoice(std::min(GetTuningMode().value_or(kTuningNormal), kTuningCustomized));
}

void StorePendingTuningMode() { SetTuningMode(gPendingMode); }
