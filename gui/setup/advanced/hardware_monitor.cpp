#include "gui/setup/advanced/hardware_monitor.h"

#include <algorithm>
#include <span>
#include <utility>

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

// Where the column's items stand within the monitor's row, on a screen of 1024 x 768.
constexpr int32_t kRowWidth = 178, kRowHeight = 604;
constexpr int32_t kHeaderHeight = 32;
constexpr int32_t kLeft = 8;
constexpr int32_t kIconY = 7, kIconSize = 18;
constexpr int32_t kTitleX = 32, kMonitorTitleSize = 16;
constexpr int32_t kFirstSectionY = 40;
constexpr int32_t kRuleWidth = 162, kRuleThickness = 1;
constexpr int32_t kRuleHeight = 12;  // the rule and the room under it
constexpr int32_t kSectionTitleWidth = 168, kSectionTitleHeight = 22, kSectionTitleRoom = 28;
// Two readings to a line; one that is left over has the line to itself.
constexpr int32_t kCellWidth = 78, kWideCellWidth = 2 * kCellWidth, kCellHeight = 40;
constexpr int32_t kValueY = 17, kReadingHeight = 18, kReadingSize = 12;

// The position among the column's readings of the one to take next.
size_t gNextReading;

GUI_ITEM& AppendKeyed(GUI_ITEM& parent, uint32_t key, const Item& item, const Properties& properties) {
    GUI_ITEM& appended = AppendItem(parent, item, properties);
    appended.key = key;
    return appended;
}

// Gives the y below them.
int32_t AppendReadings(GUI_ITEM& row, std::span<const Reading> readings, uint32_t firstKey, int32_t top) {
    for (size_t i = 0; i < readings.size(); ++i) {
        const bool isAlone = i % 2 == 0 && i + 1 == readings.size();
        const int32_t width = isAlone ? kWideCellWidth : kCellWidth;
        const int32_t x = kLeft + static_cast<int32_t>(i % 2) * kCellWidth;
        const int32_t y = top + static_cast<int32_t>(i / 2) * kCellHeight;
        const uint32_t key = firstKey + static_cast<uint32_t>(i) * kMonitorCellKeys;
        GUI_ITEM& cell = AppendKeyed(row, key, Group(), Box(x, y, width, kCellHeight));
        AppendKeyed(cell, key + 1, Line(readings[i].caption),
                    {Box(0, 0, width, kReadingHeight), FontSize(kReadingSize), TextColor(kCaptionColor)});
        AppendKeyed(cell, key + 2, Line(STR_NOT_AVAILABLE).Tag(readings[i].info),
                    {Box(0, kValueY, width, kReadingHeight), FontSize(kReadingSize), TextColor(kTextColor)});
    }
    return top + static_cast<int32_t>((readings.size() + 1) / 2) * kCellHeight;
}

bool IsValue(const GUI_ITEM& item) { return item.own.stringId == STR_NOT_AVAILABLE; }

// The column's readings in the order in which they are taken; null past the last.
GUI_ITEM* FindReading(GUI_ITEM& column, size_t position) {
    size_t seen = 0;
    return FindItem(column, [&](const GUI_ITEM& item) { return IsValue(item) && seen++ == position; });
}

}  // namespace

void BuildHardwareMonitor(GUI_ITEM& column, std::span<const size_t, kMonitorSectionCount> sectionRows) {
    gNextReading = 0;
    GUI_ITEM& row = AppendKeyed(column, kMonitorRowKey, Group(), Box(0, 0, kRowWidth, kRowHeight));
    GUI_ITEM& header = AppendKeyed(row, kMonitorHeaderKey, Group(), Box(0, 0, kRowWidth, kHeaderHeight));
    AppendKeyed(header, kMonitorIconKey, Picture(PICTURE_MONITOR), Box(kLeft, kIconY, kIconSize, kIconSize));
    AppendKeyed(header, kMonitorTitleKey, Line(STR_HARDWARE_MONITOR),
                {Box(kTitleX, 0, kRowWidth - kTitleX, kHeaderHeight), FontSize(kMonitorTitleSize)});
    int32_t y = kFirstSectionY;
    bool anyBefore = false;
    for (size_t s = 0; s < kMonitorSectionCount; ++s) {
        const Section& section = kSections[s];
        const size_t count = std::min(sectionRows[s], section.readings.size());
        if (count == 0) continue;
        const uint32_t firstKey = kFirstMonitorSectionKey + static_cast<uint32_t>(s) * kMonitorSectionKeys;
        // A rule stands only between two sections that show something.
        if (std::exchange(anyBefore, true)) {
            AppendKeyed(row, firstKey + kMonitorSectionRuleOffset, Picture(PICTURE_HORIZONTAL_RULE),
                        Box(kLeft, y, kRuleWidth, kRuleThickness));
            y += kRuleHeight;
        }
        AppendKeyed(row, firstKey + kMonitorSectionTitleOffset, Line(section.title),
                    {Box(kLeft, y, kSectionTitleWidth, kSectionTitleHeight), TextColor(kAccentColor)});
        y = AppendReadings(row, section.readings.first(count), firstKey + kMonitorFirstCellOffset,
                           y + kSectionTitleRoom);
    }
}

// Each tick takes one reading; the round's readings are shown together when the next round starts.
void HardwareMonitorTick(GUI_ITEM& column) {
    if (IsPointerBusy()) return;
    GUI_ITEM* reading = FindReading(column, gNextReading);
    if (!reading) {
        gNextReading = 0;
        RefreshTree(column);
        reading = FindReading(column, gNextReading);
        // A column without readings has nothing to take.
        if (!reading) return;
    }
    ++gNextReading;

    // A reading that cannot be taken now leaves the last one shown.
    GUI_ITEM& value = *reading;
    std::optional<std::u16string> text = GetInfoText(static_cast<INFO_ID>(value.own.tag));
    if (!text) return;
    value.own.text = std::move(text);
    value.Raise(REFRESH_VALUE);
}
