#include "engine/core/hii_strings.h"
#include "gui/setup/advanced/frame.h"
#include "gui/setup/advanced/hardware_monitor.h"
#include "gui/setup/items/item_display.h"
#include "gui/setup/items/item_events.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/screen.h"
#include "platform/uefi/private/picture_ids.h"
#include "resources/string_ids.h"
#include "tests/gui/setup/page_boxes.h"
#include "tests/gui/setup/setup_test.h"

namespace {

using AdvancedFrameTest = SetupTest;

constexpr uint32_t kRoot = 0x7000, kContent = 0x7001, kHeader = 0x7007, kClockBox = 0x7008, kHeaderList = 0x700C;
constexpr uint32_t kFormArea = 0x7017, kBottomRow = 0x7028, kMonitor = 0x7020, kMonitorRow = 0x7021;
constexpr uint32_t kMonitorHeader = 0x7022;
constexpr uint32_t kGrey = 0xFF9FA0A0, kWhite = 0xFFFFFFFF;

// The keys of a reading's cell, its caption and its value, made at run time: a block of keys for each section.
constexpr uint32_t Cell(uint32_t section, uint32_t reading) { return 0x7842 + 0x20 * section + 3 * reading; }
constexpr uint32_t SectionRule(uint32_t section) { return 0x7840 + 0x20 * section; }

// The header's links are as wide as their icons and texts.
// Two readings to a line, 78 x 40 each; the fifth reading of the processor and the third of the others have the line
// to themselves. The captions are grey and the values white.
#define READING(section, reading, x, y, width)                                                       \
    {Cell(section, reading), x, y, width, 40, kMonitorRow},                                          \
        {Cell(section, reading) + 1, 0, 0, width, 18, Cell(section, reading), kAnyPicture, kGrey}, { \
        Cell(section, reading) + 2, 0, 17, width, 18, Cell(section, reading), kAnyPicture, kWhite    \
    }

constexpr PlacedBox kFrameBoxes[] = {
    {kRoot, 0, 0, 1024, 768, kNoKey},
    {kContent, 0, 0, 1024, 768, kRoot},
    {0x7002, 0, 0, 1024, 768, kContent, PICTURE_BACKGROUND},
    {0x7003, 0, 0, 1024, 768, kContent, PICTURE_ADVANCED_FRAME},
    {0x7004, 19, 15, 67, 14, kContent, PICTURE_LOGO},
    {0x7005, 105, 14, 360, 19, kContent, PICTURE_TITLE_STRIP},
    {0x7006, 0, 738, 1024, kFits, kContent},

    {kHeader, 0, 0, 1024, 75, kRoot},
    {kClockBox, 18, 43, 170, 36, kHeader},
    {0x7009, 0, 0, 170, kFits, kClockBox},
    {0x700A, 196, 46, 4, 24, kHeader, PICTURE_VERTICAL_RULE},
    {0x700B, 0, 78, 1024, 1, kHeader, PICTURE_HEADER_BAR},
    {kHeaderList, 208, 46, 816, 20, kHeader},
    {0x7012, kLaidOut, 0, kFits, 18, kHeaderList, PICTURE_LANGUAGE, kWhite},
    {0x700F, kLaidOut, 0, kFits, 18, kHeaderList, PICTURE_PINSET, kWhite},
    {0x7013, kLaidOut, 0, kFits, 18, kHeaderList, PICTURE_FAN_CONTROL, kWhite},
    {0x700D, kLaidOut, 0, kFits, 18, kHeaderList, PICTURE_HOT_KEYS, kWhite},

    {kFormArea, 0, 81, 1024, 607, kRoot},
    {0x7018, 44, 0, 749, 29, kFormArea},
    {0x701A, 0, 30, 837, 466, kFormArea},
    {0x701E, 11, 518, 26, 26, kFormArea, PICTURE_HELP},
    {0x701F, 50, 514, 777, kFits, kFormArea},

    {kBottomRow, 0, 708, 1024, 29, kRoot},
    {0x702B, kLaidOut, kLaidOut, 150, 26, kBottomRow},
    {0x7029, kLaidOut, kLaidOut, 4, 24, kBottomRow, PICTURE_VERTICAL_RULE},
    {0x702D, kLaidOut, kLaidOut, 150, 26, kBottomRow},
    {0x702A, kLaidOut, kLaidOut, 4, 24, kBottomRow, PICTURE_VERTICAL_RULE},
    {0x702E, kLaidOut, kLaidOut, 150, 26, kBottomRow},

    {kMonitor, 844, 80, 180, 608, kRoot},
    {kMonitorRow, 0, 0, 178, 604, kMonitor},
    {kMonitorHeader, 0, 0, 178, 32, kMonitorRow},
    {0x7023, 8, 7, 18, 18, kMonitorHeader, PICTURE_MONITOR},
    {0x7024, 32, 0, 146, 32, kMonitorHeader},
    READING(0, 0, 8, 68, 78),
    READING(0, 1, 86, 68, 78),
    READING(0, 2, 8, 108, 78),
    READING(0, 3, 86, 108, 78),
    READING(0, 4, 8, 148, 156),
    {SectionRule(1), 8, 188, 162, 1, kMonitorRow, PICTURE_HORIZONTAL_RULE},
    READING(1, 0, 8, 228, 78),
    READING(1, 1, 86, 228, 78),
    READING(1, 2, 8, 268, 156),
    {SectionRule(2), 8, 308, 162, 1, kMonitorRow, PICTURE_HORIZONTAL_RULE},
    READING(2, 0, 8, 348, 78),
    READING(2, 1, 86, 348, 78),
    READING(2, 2, 8, 388, 156),
};

#undef READING

TEST_F(AdvancedFrameTest, FrameStandsWhereItsTableSays) {
    const std::vector<PlacedBox> boxes = WithBoardLogo(kFrameBoxes, 0x7004);
    for (const sim::Point screen : kTableScreens) {
        UseScreen(machine, screen);
        EnterSetup();
        ExpectShownPageBoxes(machine, boxes);
    }
}

// The Pinset's tip is left out where the screen would cut it; the hot keys' tip moves left instead.
TEST_F(AdvancedFrameTest, PinsetTipStaysAwayWhereTheScreenWouldCutIt) {
    EnterSetup();
    const auto tipShownAt = [this](uint32_t key, sim::Point pointer) {
        machine.MoveTo(pointer);
        return machine.Call([key] {
            GUI_ITEM& link = gAdvancedFrame[key];
            CONTROL_EVENT entered{CONTROL_EVENT_POINTER_ENTERED};
            OnItemEvent(reinterpret_cast<uint64_t>(&link), &entered, nullptr);
            return CScreen::Instance().tooltip->GetView()->IsVisible();
        });
    };
    constexpr uint32_t kPinsetLink = 0x700F, kHotKeysLink = 0x700D;
    EXPECT_TRUE(tipShownAt(kPinsetLink, {500, 300}));
    EXPECT_FALSE(tipShownAt(kPinsetLink, {950, 300})) << "past the right edge";
    EXPECT_FALSE(tipShownAt(kPinsetLink, {500, 740})) << "past the bottom";
    EXPECT_TRUE(tipShownAt(kHotKeysLink, {950, 300}));
}

// The readings of the monitor, in the order in which it takes them: the value of each cell, section by section.
std::vector<GUI_ITEM*> Readings(GUI_ITEM& column) {
    constexpr uint32_t kMostInASection = 10;  // that the block of a section has keys for
    std::vector<GUI_ITEM*> readings;
    for (uint32_t section = 0; section < kMonitorSectionCount; ++section) {
        for (uint32_t reading = 0; reading < kMostInASection; ++reading) {
            if (GUI_ITEM* value = FindItemByKey(column, Cell(section, reading) + 2)) readings.push_back(value);
        }
    }
    return readings;
}

// A reading is taken once it shows something else than the "N/A" that it starts with.
bool IsTaken(const GUI_ITEM& reading) {
    const std::u16string shown = reading.own.text ? *reading.own.text : SetupText(reading.own.stringId);
    return shown != SetupText(STR_NOT_AVAILABLE);
}

// The readings' strings outlive a column: each column of a test starts from "N/A" again.
void ShowNoReadings(GUI_ITEM& column) {
    for (GUI_ITEM* reading : Readings(column)) {
        SetItemComputedText(*reading, reading->own.stringId, SetupText(STR_NOT_AVAILABLE));
    }
}

size_t Taken(GUI_ITEM& column) {
    size_t taken = 0;
    for (const GUI_ITEM* reading : Readings(column)) taken += IsTaken(*reading);
    return taken;
}

TEST_F(AdvancedFrameTest, MonitorTakesOneReadingATickAndARoundBeforeItShowsThem) {
    EnterSetup();
    machine.Call([] {
        GUI_ITEM column;
        BuildHardwareMonitor(column);
        ShowNoReadings(column);
        ASSERT_EQ(Readings(column).size(), 11u);
        for (size_t tick = 1; tick <= 11; ++tick) {
            HardwareMonitorTick(column);
            EXPECT_EQ(Taken(column), tick);
        }
        // The twelfth starts the next round with the first reading.
        GUI_ITEM& first = *Readings(column).front();
        SetItemComputedText(first, first.own.stringId, SetupText(STR_NOT_AVAILABLE));
        ASSERT_FALSE(IsTaken(first));
        HardwareMonitorTick(column);
        EXPECT_TRUE(IsTaken(first));
        EXPECT_EQ(Taken(column), 11u);
    });
}

// A board may show no reading of a section, or none at all; a rule stands only between two sections that are shown.
TEST_F(AdvancedFrameTest, MonitorShowsTheSectionsThatTheBoardFills) {
    EnterSetup();
    machine.Call([] {
        struct Case {
            std::array<size_t, kMonitorSectionCount> rows;
            size_t readings;
            std::vector<uint32_t> rules;
        };
        for (const Case& each : {Case{{0, 3, 3}, 6, {SectionRule(2)}}, Case{{5, 0, 1}, 6, {SectionRule(2)}},
                                 Case{{0, 0, 0}, 0, {}}, Case{{9, 9, 9}, 11, {SectionRule(1), SectionRule(2)}}}) {
            GUI_ITEM column;
            BuildHardwareMonitor(column, each.rows);
            ShowNoReadings(column);
            EXPECT_EQ(Readings(column).size(), each.readings);
            std::vector<uint32_t> rules;
            for (uint32_t section = 0; section < kMonitorSectionCount; ++section) {
                if (FindItemByKey(column, SectionRule(section))) rules.push_back(SectionRule(section));
            }
            EXPECT_EQ(rules, each.rules);
            // A tick finds nothing to take rather than looking for it for ever.
            HardwareMonitorTick(column);
            EXPECT_EQ(Taken(column), std::min<size_t>(each.readings, 1));
        }
        GUI_ITEM bare;
        AppendItem(bare, Line(STR_HARDWARE_MONITOR));
        HardwareMonitorTick(bare);
        HardwareMonitorTick(bare);
    });
}

}  // namespace
