#include "gui/setup/advanced/hardware_monitor.h"

#include <span>

#include "gui/setup/info/board_info.h"
#include "gui/setup/items/item_display.h"
#include "gui/setup/session/pointer_device.h"
#include "gui/setup/theme.h"
#include "resources/string_ids.h"

namespace {

struct Reading {
    EFI_STRING_ID caption;
    INFO_ID info;
};

struct Section {
    EFI_STRING_ID title;
    std::span<const Reading> readings;
};

constexpr Reading kProcessor[] = {
    {STR_CPU_FREQUENCY, INFO_CPU_CLOCK},   {STR_CPU_TEMPERATURE_CAPTION, INFO_CPU_TEMPERATURE},
    {STR_BASE_CLOCK, INFO_BASE_CLOCK},     {STR_CPU_RATIO, INFO_CPU_RATIO},
    {STR_CORE_VOLTAGE, INFO_CORE_VOLTAGE},
};
constexpr Reading kMemory[] = {
    {STR_MEMORY_FREQUENCY, INFO_MEMORY_CLOCK},
    {STR_MEMORY_VOLTAGE, INFO_MEMORY_VOLTAGE},
    {STR_MEMORY_CAPACITY, INFO_MEMORY_SIZE},
};
constexpr Reading kRails[] = {
    {STR_RAIL_12V, INFO_RAIL_12V}, {STR_RAIL_5V, INFO_RAIL_5V}, {STR_RAIL_3V3, INFO_RAIL_3V3}};
constexpr Section kSections[] = {
    {STR_MONITOR_CPU, kProcessor}, {STR_MONITOR_MEMORY, kMemory}, {STR_MONITOR_VOLTAGE, kRails}};

constexpr int32_t kLeft = 8;
constexpr int32_t kWidth = 168;
constexpr int32_t kCellHeight = 44;
constexpr int32_t kTitleHeight = 28;
constexpr int32_t kRuleHeight = 12;

// The position among the column's children of the value that was read last.
size_t gLastRead;

// Two readings to a line; one that is left over has the line to itself. Gives the y below them.
int32_t AppendReadings(GUI_ITEM& column, std::span<const Reading> readings, int32_t top) {
    for (size_t i = 0; i < readings.size(); ++i) {
        const bool isAlone = i % 2 == 0 && i + 1 == readings.size();
        const int32_t width = isAlone ? kWidth : kWidth / 2;
        const int32_t x = kLeft + static_cast<int32_t>(i % 2) * (kWidth / 2);
        const int32_t y = top + static_cast<int32_t>(i / 2) * kCellHeight;
        AppendItem(column, Line(readings[i].caption), {Box(x, y, width, 18), FontSize(12), TextColor(kCaptionColor)});
        AppendItem(column, Line(STR_NOT_AVAILABLE).Tag(readings[i].info), {Box(x, y + 17, width, 18), FontSize(12)});
    }
    return top + static_cast<int32_t>((readings.size() + 1) / 2) * kCellHeight;
}

bool IsValue(const GUI_ITEM& item) { return item.own.stringId == STR_NOT_AVAILABLE; }

}  // namespace

void BuildHardwareMonitor(GUI_ITEM& column) {
    gLastRead = 0;
    AppendItem(column, Picture(PICTURE_MONITOR), Box(kLeft, 7, 18, 18));
    AppendItem(column, Line(STR_HARDWARE_MONITOR), {Box(kLeft + 24, 0, kWidth - 20, 32), FontSize(16)});
    int32_t y = 40;
    for (const Section& section : kSections) {
        if (&section != kSections) {
            AppendItem(column, Picture(PICTURE_HORIZONTAL_RULE), Box(kLeft, y, 162, 1));
            y += kRuleHeight;
        }
        AppendItem(column, Line(section.title), {Box(kLeft, y, kWidth, 22), TextColor(kAccentColor)});
        y = AppendReadings(column, section.readings, y + kTitleHeight);
    }
}

void HardwareMonitorTick(GUI_ITEM& column) {
    if (IsPointerBusy()) return;
    do {
        if (++gLastRead >= column.children.size()) {
            gLastRead = 0;
            RefreshTree(column);
        }
    } while (!IsValue(*column.children[gLastRead]));

    // A reading that cannot be taken now leaves the last one shown.
    GUI_ITEM& value = *column.children[gLastRead];
    std::optional<std::u16string> text = GetInfoText(static_cast<INFO_ID>(value.own.tag));
    if (!text) return;
    value.own.text = std::move(text);
    value.Raise(REFRESH_VALUE);
}
