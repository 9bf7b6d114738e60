#include "gui/setup/forms/live_value_boxes.h"

#include "engine/core/opcodes.h"
#include "engine/core/setup_tables.h"
#include "gui/setup/forms/question_rows.h"
#include "gui/setup/forms/timed_refresh.h"
#include "gui/setup/info/live_values.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/application.h"
#include "platform/uefi/private/form_ids.h"

namespace {

constexpr int32_t kTimingBoxWidth = 50;
constexpr int32_t kVoltageBoxWidth = 60;

bool MayHaveLiveValue(const CONTROL_INFO& control) {
    const uint16_t formId = PageAt(control.pageIndex)->formId;
    return (formId == kFormTuning || formId == kFormMemoryTimings) &&
           (control.type == CONTROL_TYPE_POPUP_SELECT || control.type == CONTROL_TYPE_STRING);
}

void ReadLiveValue(GUI_ITEM& box) {
    const uint16_t prompt = GetPromptToken(box.parent->control->question);
    std::u16string text = GetLiveValueText(prompt, static_cast<LIVE_VALUE_SOURCE>(box.own.tag));
    box.own.text = text.erase(0, text.find_first_not_of(u' '));
}

// The box takes its room from the prompt, so that the value stays in its column.
void AppendBox(GUI_ITEM& row, LIVE_VALUE_SOURCE source, int32_t width) {
    for (PROPERTY_NODE& property : row.children.front()->properties) {
        if (property.id != PROP_WIDTH) continue;
        property = PROPERTY_NODE::Make(PROP_WIDTH, property.I32() - ScaleX(width) - ScaleX(kRowSpacing));
    }
    GUI_ITEM& box =
        AppendItem(row, Line().Tag(source).OnUpdate(ReadLiveValue),
                   {Size(width, kCellHeight), FontSize(12), TextColor(kAccentColor), {PROP_TEXT_ALIGN, ALIGN_FAR}});
    box.refreshCountdown = kLiveValueSeconds;
}

}  // namespace

void AppendLiveValueBoxes(GUI_ITEM& row) {
    if (!MayHaveLiveValue(*row.control)) return;
    const std::optional<LIVE_VALUE_KIND> kind = IsLiveValueQuestion(GetPromptToken(row.control->question));
    if (kind == LIVE_VALUE_VOLTAGE) AppendBox(row, LIVE_REGULATOR, kVoltageBoxWidth);
    if (kind == LIVE_VALUE_TIMING) {
        AppendBox(row, LIVE_CHANNEL_A, kTimingBoxWidth);
        AppendBox(row, LIVE_CHANNEL_B, kTimingBoxWidth);
    }
}
