/*
 * Drives the easy page on a simulated machine with clicks, keys and pointer moves, and judges it
 * by the texts and pixels on the screen and by the variables left in NVRAM. What a test prepares
 * in NVRAM, in the chipset or in a hook comes before EnterEasyMode or EnterSetup, because the
 * start of the machine is what picks it up. A choice on the page stays pending until it is saved,
 * so a test that starts the machine again without saving begins from the stored state. Code that
 * touches the page's own objects or the firmware's protocols runs inside machine.Call, which hands
 * back plain values to compare.
 */
#include <set>

#include "board/forms/board_settings.h"
#include "engine/core/hii_strings.h"
#include "engine/core/variable_cache.h"
#include "gui/setup/easy/easy_mode.h"
#include "gui/setup/info/board_info.h"
#include "gui/setup/items/item_display.h"
#include "gui/setup/items/tooltip.h"
#include "gui/toolkit/screen.h"
#include "gui/toolkit/view.h"
#include "platform/build_settings.h"
#include "platform/uefi/private/board_readings.h"
#include "platform/uefi/private/oc_settings.h"
#include "platform/uefi/private/picture_ids.h"
#include "platform/uefi/private/tuning_settings.h"
#include "resources/string_ids.h"
#include "tests/gui/setup/easy_test.h"
#include "tests/gui/setup/page_boxes.h"
#include "tests/sim/screen_text.h"

namespace {

using Order = std::vector<uint16_t>;
using Texts = std::vector<std::string>;

// Adds what the tuning block needs to the common fixture: places to click and short forms of the
// mode and its two switches. The mode is read from the screen and the switches from the stored
// variable, so a test can tell a pending choice from a saved one.
class EasyModeTest : public EasyTest {
protected:
    // Screen positions at 1024 x 768, inside the boxes of the table below. The right arrow, box
    // 0xB06F, starts at 727 + 210 = 937 and 78 + 176 = 254 and is 25 pixels square, so (949, 266)
    // hits its middle. If a box moves in the table, its point here has to move too.
    static constexpr sim::Point kLeftArrow = {794, 266}, kRightArrow = {949, 266}, kLevels = {763, 199},
                                kGauge = {872, 205};
    // Lies in box 0xB039, which spans x 18 to 111 and y 389 to 414: 207 + 157 + 25 gives the top.
    static constexpr sim::Point kProfileChoice = {64, 398};

    // One letter: Power Saving, Normal, Optimal or Customized.
    char Mode() {
        // The first name found on the screen wins, so the result is meaningful only while the page
        // shows one of them.
        const std::pair<const char*, char> names[] = {
            {"Power Saving", 'P'}, {"Normal", 'N'}, {"QUOR Optimal", 'O'}, {"Customized", 'C'}};
        for (const auto& [name, letter] : names) {
            if (machine.Shows(name)) return letter;
        }
        // Reached when no mode is on the screen, for example on another page. No expected string
        // contains this letter, so the comparison fails visibly.
        return '?';
    }

    // The mode before the first click is not part of the result. From Normal, "OPN" means Optimal,
    // Power Saving and Normal again. The clicks go on from the mode that an earlier call has left.
    std::string ModesAfterThreeClicks(sim::Point point) {
        std::string modes;
        for (int i = 0; i < 3; ++i) {
            machine.Click(point);
            modes += Mode();
        }
        return modes;
    }

    // Reads the raw bytes after a save, boost first and power saving second, so {1, 0} means that
    // only the boost is on. A variable too short for either field throws at at() instead of giving
    // a stray value.
    sim::Bytes StoredSwitches() {
        const sim::Bytes tuning = machine.VariableBytes(TUNING_SETTINGS::kName);
        return {tuning.at(offsetof(TUNING_SETTINGS, performanceBoost)),
                tuning.at(offsetof(TUNING_SETTINGS, powerSaving))};
    }
};

// The page's boxes, each within its parent, with the pictures and text colours that the table names. Texts whose height
// the table leaves open follow their content. The tuning block shows "Normal" until a mode is chosen.
constexpr uint32_t kWhite = 0xFFFFFFFF;
// Positions count from the parent's corner and are given for a screen of 1024 x 768. To find a box
// on the screen, add up the chain: 0xB05F stands at 727 + 100 = 827 and 78 + 87 = 165. Moving a
// parent therefore moves its children without a change to their rows.
constexpr PlacedBox kEasyPageBoxes[] = {
    {0xB000, 0, 0, 1024, 768, kNoKey},
    {0xB001, 0, 0, 1024, 768, 0xB000},
    {0xB002, 0, 0, 1024, 768, 0xB001, PICTURE_BACKGROUND},
    {0xB003, 0, 0, 1024, 768, 0xB001, PICTURE_EASY_FRAME},
    {0xB004, 19, 15, 67, 14, 0xB001, PICTURE_LOGO},
    {0xB005, 105, 14, 360, 19, 0xB001, PICTURE_EASY_TITLE_STRIP},
    {0xB008, 0, 0, 1024, 90, 0xB001},
    {0xB009, 18, 43, 170, 36, 0xB008},
    {0xB00B, 196, 54, 4, 24, 0xB008, PICTURE_VERTICAL_RULE},
    {0xB00C, 0, 78, 1024, 1, 0xB008, PICTURE_HEADER_BAR},
    {0xB012, 208, 56, 120, 18, 0xB008, PICTURE_LANGUAGE, kWhite},
    {0xB01A, 0, 78, 726, 128, 0xB001},
    {0xB01B, 18, 0, 280, 127, 0xB01A},
    {0xB021, 258, 0, 200, 127, 0xB01A},
    {0xB023, 0, 40, 200, 80, 0xB021},
    {0xB024, 100, 50, 96, kFits, 0xB021},
    {0xB025, 508, 0, 218, 127, 0xB01A},
    {0xB02B, 0, 207, 726, 229, 0xB001},
    {0xB02C, 18, 0, 353, 188, 0xB02B},
    {0xB037, 18, 157, 358, 50, 0xB02B},
    {0xB039, 0, 25, 93, 25, 0xB037},
    {0xB04D, 0, 437, 726, 246, 0xB001},
    {0xB04F, 18, 36, 358, 195, 0xB04D},
    {0xB056, 371, 29, 270, 169, 0xB04D, PICTURE_FAN_GRID},
    {0xB057, 371, 29, 270, 169, 0xB04D},
    {0xB058, 386, 201, 135, 33, 0xB04D},
    {0xB05A, 727, 78, 297, 608, 0xB001},
    {0xB05C, 0, 0, 297, 228, 0xB05A},
    {0xB070, 0, 230, 297, 311, 0xB05A},
    {0xB075, 0, 541, 297, 66, 0xB05A},
    {0xB05D, 13, 7, 275, kFits, 0xB05C},
    {0xB05E, 13, 29, 275, kFits, 0xB05C},
    {0xB060, 14, 80, 86, kFits, 0xB05C},
    {0xB061, 14, 102, 86, kFits, 0xB05C},
    {0xB062, 14, 124, 86, kFits, 0xB05C},
    {0xB063, 11, 94, 50, 50, 0xB05C, PICTURE_LEVELS_NORMAL},
    {0xB05F, 100, 87, 90, 80, 0xB05C, PICTURE_GAUGE_NORMAL},
    {0xB06D, 80, 174, 130, 28, 0xB05C, kAnyPicture, kWhite},
    {0xB06E, 55, 176, 25, 25, 0xB05C, PICTURE_PREVIOUS},
    {0xB06F, 210, 176, 25, 25, 0xB05C, PICTURE_NEXT},
    {0xB071, 9, 8, 180, kFits, 0xB070},
    {0xB072, 9, 31, 180, kFits, 0xB070},
    {0xB073, 192, 15, 89, 33, 0xB070},
    {0xB074, 13, 66, 271, 245, 0xB070},
    {0xB076, 0, 0, 297, 1, 0xB075, PICTURE_BOOT_MENU_RULE},
    {0xB077, 13, 6, 271, 59, 0xB075},
    {0xB078, 0, 708, 1024, 29, 0xB001},
};

// The table is checked on each screen size, and the labels of the bottom row, which it does not
// list, are then measured on the last one.
TEST_F(EasyModeTest, PageStandsWhereItsTableSays) {
    for (const sim::Point screen : kTableScreens) {
        UseScreen(machine, screen);
        EnterEasyMode();
        ExpectShownPageBoxes(machine, WithBoardLogo(kEasyPageBoxes, 0xB004));
    }
    // The bottom row's labels stand side by side from its right end.
    const auto label = [this](uint32_t key) {
        // The view is read inside the call and leaves as three numbers, so no pointer into the
        // page is used outside it.
        return machine.Call([key] {
            const CView* view = FindItemByKey(gShownPage->Root(), key)->view;
            return std::array{view->GetX(), view->GetWidth(), view->GetHeight()};
        });
    };
    // Must equal the width of the last entry of kTableScreens, because the page still stands as
    // the loop above left it. Starting with the screen's edge also keeps the rightmost label on
    // the screen.
    int32_t right = 1920;  // the last of the screens
    // From right to left: each label has to end where its right neighbour begins, or before.
    for (const uint32_t key : {0xB07D, 0xB07C, 0xB07B, 0xB07A}) {
        const auto [x, width, height] = label(key);
        // The scale belongs to the current screen, so the expected size is computed on the machine
        // as well and not written as a number.
        EXPECT_EQ(width, machine.Call([] { return ScaleX(150); })) << std::hex << key;
        EXPECT_EQ(height, machine.Call([] { return ScaleY(26); })) << std::hex << key;
        // Equal to x + width <= right, so labels may touch but not overlap.
        EXPECT_LT(x + width, right + 1) << std::hex << key;
        right = x;
    }
}

TEST_F(EasyModeTest, EveryTextFitsItsBoxInEachLanguage) {
    // Two options give the boot list rows to measure.
    SetBootOptions({1, 2});
    const auto prepare = [](const TextCase&) {};
    ExpectWholeTextsEverywhere(machine, prepare, [this](const TextCase& at) {
        machine.Press(Key::F7);
        // F7 has to have switched to the easy page. Otherwise the texts of the advanced mode would
        // be measured and the test would pass for the wrong page.
        ASSERT_TRUE(machine.Call([] { return gShownPage == &gEasyModePage; })) << at.where;
        // The card of the FAQ link shows the last text.
        const auto faq = machine.Call([] { return sim::ToUtf8(SetupText(STR_FAQ_LINK)); });
        machine.MoveTo(faq);
        machine.Settle();
        EXPECT_TRUE(machine.Shows(machine.Call([] { return sim::ToUtf8(SetupText(STR_FAQ_HINT)); }))) << at.where;
        // Pictures are written only when SCREENSHOTS names a folder. The name holds the language
        // and the screen's width, so that the cases do not overwrite each other.
        if (const char* folder = std::getenv("SCREENSHOTS")) {
            machine.Screenshot(std::string(folder) + "/easy-" + std::string(at.language) + "-" +
                               std::to_string(at.screen.x) + ".png");
        }
    });
}

// The card has two causes, the pointer and Enter on the focused link, and each is tested with the
// other one absent.
TEST_F(EasyModeTest, FaqCardComesWithThePointerOrEnterAndGoesWithThePointerOrTheFocus) {
    EnterEasyMode();
    const std::string hint = "Search for more answers in the FAQ page.";
    constexpr sim::Point kAway = {500, 300};
    machine.MoveTo("Search on FAQ");
    EXPECT_TRUE(machine.Shows(hint));
    machine.MoveTo(kAway);
    EXPECT_FALSE(machine.Shows(hint));

    // The click gives the link the focus. The pointer then leaves, so that the card seen next can
    // come from Enter alone.
    machine.Click("Search on FAQ");
    machine.MoveTo(kAway);
    machine.Press(Key::Enter);
    EXPECT_TRUE(machine.Shows(hint)) << "Enter on the focused link";
    machine.Press(Key::Left);
    EXPECT_FALSE(machine.Shows(hint)) << "the link has lost the focus";

    // Brings the focus back and the card up again. Without an open card, the check after F7 would
    // prove nothing.
    machine.Press({Key::Right, Key::Enter});
    machine.Press(Key::F7);
    EXPECT_FALSE(machine.Shows(hint)) << "in the advanced mode";
    machine.MoveTo("Search on FAQ");
    EXPECT_TRUE(machine.Shows(hint)) << "the advanced mode's own card";
}

TEST_F(EasyModeTest, LanguageTipStaysAwayWhereTheScreenWouldCutIt) {
    EnterEasyMode();
    machine.MoveTo("English");
    EXPECT_TRUE(machine.Shows("Select your preferred language"));
    // Asks for the tip directly at the given pointer position and reads the view's visibility, so
    // neither a hovered item nor a delay plays a part.
    const auto tipAt = [this](sim::Point pointer) {
        machine.MoveTo(pointer);
        return machine.Call([] {
            ShowTooltipWhereItFits(u"Select your preferred language");
            return CScreen::Instance().tooltip->GetView()->IsVisible();
        });
    };
    // The same text fits at x 900 but not at x 950 of 1024, so its width decides and not just the
    // pointer's place. At y 740 only 28 lines remain below the pointer.
    EXPECT_TRUE(tipAt({900, 600}));
    EXPECT_FALSE(tipAt({950, 600})) << "past the right edge";
    EXPECT_FALSE(tipAt({500, 740})) << "past the bottom";
}

// The facts that the easy page shows, as the build settings and the board's own protocols give them.
std::vector<std::string> BoardFacts() {
    // Built from the same constants and protocols that describe the board, so the expected texts
    // follow the board instead of repeating it. LocateProtocol needs the running firmware, which
    // is why callers pass this function to machine.Call.
    std::vector<std::string> facts = {std::string(kBoardName) + "    BIOS Ver. " + kVersionMajor + kVersionMinor};
    auto* brands = LocateProtocol<CpuBrandInfoProtocol>();
    const CPU_BRAND_RECORD* brand = nullptr;
    // A board without a brand record contributes no line here, and the tests then expect none.
    if (!EFI_ERROR(brands->GetRecord(brands, 0, &brand))) facts.push_back(brand->name);
    const auto* cpu = LocateProtocol<CpuInfoProtocol>();
    facts.push_back("Speed: " + std::to_string(cpu->processorMhz) + " MHz");
    facts.push_back("Memory: " + std::to_string(cpu->memoryMb) + " MB (DDR4 " + std::to_string(cpu->memoryMhz) +
                    "MHz)");
    const auto* memory = LocateProtocol<MemoryInfoProtocol>();
    for (uint8_t slot = 0; slot < std::size(kMemorySlotNames); ++slot) {
        MEMORY_MODULE_INFO module{};
        // A slot whose module cannot be read counts as empty and must show "N/A". A module of 8192
        // MB at 2400 MHz ends in "8192MB 2400MHz".
        const bool isEmpty = EFI_ERROR(memory->GetModule(slot, &module));
        facts.push_back(sim::ToUtf8(kMemorySlotNames[slot]) + ": " +
                        (isEmpty ? "N/A"
                                 : sim::ToUtf8(std::u16string_view(module.name)) + " " + std::to_string(module.sizeMb) +
                                       "MB " + std::to_string(module.speedMhz) + "MHz"));
    }
    return facts;
}

// While the cached settings cannot be found, every reading keeps the text that it had.
TEST_F(EasyModeTest, TextsStayWhileTheSettingsAreNotCached) {
    // Starts empty, so the first swap takes the settings away and the second brings them back. The
    // swaps must come in pairs, or the rest of the test would run without settings. Being static,
    // it needs no capture in the lambda.
    static VariableCache held;
    const auto swapCache = [] { std::swap(held, gVariableCache); };
    // The ratio is in thousandths: 36250 is shown as "36.25x". It is set before the driver starts,
    // so the first reading has it already.
    machine.BeforeDriver([this] { machine.handles.Find<CpuInfoProtocol>()->ratio = 36250; });
    EnterSetup();
    machine.RunFor(3s);
    ASSERT_TRUE(machine.Shows("36.25x"));
    machine.Call(swapCache);
    // Leaves time for refreshes to run while the cache is empty.
    machine.RunFor(3s);
    machine.Call(swapCache);
    // Checked after the settings have returned and before more time is given, so a text lost in
    // between would still be missing.
    EXPECT_TRUE(machine.Shows("36.25x"));
    EXPECT_FALSE(machine.Shows("N/A"));

    EnterEasyMode();
    const std::string model = std::string(kBoardName) + "    BIOS Ver. ";
    ASSERT_TRUE(machine.Shows(model));
    machine.Call(swapCache);
    machine.Call([] {
        // Raised by hand, so that a refresh of each item surely falls between the two swaps
        // instead of depending on a timer.
        ForEachItem(gEasyModePage.Root(), [](GUI_ITEM& item) { item.Raise(REFRESH_VALUE); });
        RefreshTree(gEasyModePage.Root());
    });
    machine.Call(swapCache);
    machine.Settle();
    EXPECT_TRUE(machine.Shows(model));
}

TEST_F(EasyModeTest, ShowsTheMachineAndFollowsItsSensors) {
    EnterEasyMode();
    for (const std::string& text : machine.Call(BoardFacts)) EXPECT_TRUE(machine.Shows(text)) << text;
    // Taken while every sensor reads 0, as the look of a column of the graph that has no curve
    // yet.
    const uint32_t emptyGraph = machine.display.Pixel(456, 177);

    // The units differ: millivolts for the voltage and tenths of a degree for the temperatures.
    // 715 has to appear as 71°C, so the tenths are cut and not rounded.
    readings = {{Sensor::CpuFan, 1200},
                {Sensor::CoreVoltage, 1352},
                {Sensor::CpuTemperature, 715},
                {Sensor::BoardTemperature, 330}};
    // A tick a second reads one value in turn: each fan, the voltage and the board's temperature.
    const auto round = (gBoardInfo.fanCount + 2) * 1s;
    // One full round reads each value once. With three fans that is 3 + 2 = 5 seconds, and the 200
    // ms keep the last tick from falling on the edge.
    machine.RunFor(round + 200ms);
    for (const char* text : {"1200 RPM", "1.352 V", "71°C", "33°C"}) EXPECT_TRUE(machine.Shows(text)) << text;
    machine.RunFor(2 * round);
    // The graph's box ends at x 258 + 200 = 458 and the curve grows in from there. After three
    // rounds it has reached x 456 but not x 452, which it would have passed with a sample on every
    // tick.
    EXPECT_NE(machine.display.Pixel(456, 177), emptyGraph);
    EXPECT_EQ(machine.display.Pixel(452, 177), emptyGraph) << "one sample a round";
}

// Setup opens in the easy mode by default. A cut "Setup" is read over the defaults, and any save stores it whole.
TEST_F(EasyModeTest, ASetupCutShortIsReadOverTheDefaultsAndStoredWhole) {
    constexpr size_t kCut = 100;
    // Refers to the variable's bytes inside the NVRAM, so the cut below changes what the next
    // start reads.
    sim::Bytes& stored = machine.nvram.Find(u"Setup")->data;
    stored[offsetof(SETUP_DATA, fastBoot)] = 1;
    stored.resize(kCut);
    // A copy, because the save further down replaces the stored bytes that it is compared with.
    const sim::Bytes kept = stored;
    // Started by hand: EnterEasyMode would write startInEasyMode itself and so hide whether the
    // default opens the easy page.
    machine.PowerOn();
    machine.Press(Key::Delete);
    ASSERT_TRUE(machine.WaitFor("Boot Priority", 10s)) << machine.ScreenText();
    for (const std::string& text : machine.Call(BoardFacts)) EXPECT_TRUE(machine.Shows(text)) << text;
    machine.Press(Key::F7);
    ASSERT_TRUE(machine.WaitFor("Hardware Monitor", 10s));
    Open({"Boot"});
    // The two toggles cancel each other. The save must therefore keep the first 100 bytes as they
    // were and add the rest.
    Toggle("Fast Boot");
    Toggle("Fast Boot");
    SaveAndReset();
    const sim::Bytes whole = machine.VariableBytes(u"Setup");
    ASSERT_EQ(whole.size(), sizeof(SETUP_DATA));
    // Compares only the bytes that survived the cut, since `kept` is shorter than `whole`.
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), whole.begin()));
    EXPECT_EQ(StoredSetup().startInEasyMode, 1);

    // The second pass cuts the variable again and loads the defaults before saving. The size must
    // be whole this time too, and fastBoot goes from the 1 set above to 0.
    machine.nvram.Find(u"Setup")->data.resize(kCut);
    machine.PowerOn();
    machine.Press(Key::Delete);
    ASSERT_TRUE(machine.WaitFor("Boot Priority", 10s));
    machine.Press(Key::F5);
    machine.Click("Ok");
    SaveAndReset();
    EXPECT_EQ(machine.VariableBytes(u"Setup").size(), sizeof(SETUP_DATA));
    EXPECT_EQ(StoredSetup().fastBoot, 0);
}

TEST_F(EasyModeTest, OnlyAFanThatTurnsIsAnimated) {
    readings = {{Sensor::CpuFan, 1200}};
    EnterEasyMode();
    // Takes the same line of 52 pixels eight times, 50 ms apart, and collects the different looks
    // in a set. A picture that stands still leaves one entry, a turning one leaves more.
    const auto changes = [this](int top) {
        std::set<std::vector<uint32_t>> looks;
        for (int frame = 0; frame < 8; ++frame) {
            machine.RunFor(50ms);
            std::vector<uint32_t> line;
            for (int x = 18; x < 70; ++x) line.push_back(machine.display.Pixel(x, top + 15));
            looks.insert(line);
        }
        return looks.size() > 1;
    };
    // The fan list begins at y 437 + 36 = 473, where the processor's fan has its row. The row at
    // 545 belongs to a fan without an entry in `readings`, which therefore reads 0.
    EXPECT_TRUE(changes(473));
    EXPECT_FALSE(changes(545));
}

TEST_F(EasyModeTest, FanPageChangesTheCurveAndLeavesThePendingChoices) {
    EnterEasyMode();
    // The top edge of the graph, at 20 degrees.
    const auto topEdge = [this] { return machine.display.Pixel(436, 479); };
    const uint32_t withoutCurve = topEdge();
    // Makes a mode pending before the other page opens, which is what the last check looks for.
    machine.Click(kRightArrow);
    machine.Click("Ventro Control");
    machine.Click("Full Speed");
    machine.Click("Exit (ESC)");
    // At full speed the curve runs along the top edge even at 20 degrees, where it was not drawn
    // before.
    EXPECT_NE(topEdge(), withoutCurve);
    EXPECT_EQ(Mode(), 'O');
}

TEST_F(EasyModeTest, WorksOnABoardThatTellsNothing) {
    // Registered before EnterEasyMode, whose start of the machine runs it, so the page is built
    // without these protocols.
    machine.BeforeBootManager([this] {
        for (const EFI_GUID& guid :
             {CpuInfoProtocol::kGuid, CpuBrandInfoProtocol::kGuid, MemoryInfoProtocol::kGuid,
              SensorReadingProtocol::kGuid, OcSettingsProtocol::kGuid, PlatformRegisterProtocol::kGuid}) {
            machine.handles.Remove(guid);
        }
    });
    // Leaves four bytes of the tuning settings, so the page also has to cope with a variable that
    // ends early.
    machine.nvram.Find(TUNING_SETTINGS::kName)->data.resize(4);
    EnterEasyMode();
    // Several ticks pass, so the periodic readings run without a sensor protocol as well.
    machine.RunFor(5s);
    EXPECT_TRUE(machine.Shows("Speed: 0 MHz"));
    machine.Click(kProfileChoice);
    // The list opens but has no profile to offer, and Enter takes what is there.
    EXPECT_FALSE(machine.Shows("Profile#1"));
    machine.Press(Key::Enter);
    machine.Click(kRightArrow);
    SaveAndReset();
    // The mode is kept in "Setup" and so is saved even though the tuning variable was cut.
    EXPECT_EQ(StoredSetup().tuningMode, kTuningOptimal);
}

TEST_F(EasyModeTest, TuningModeSetsTheSwitchesAndTheClock) {
    EnterEasyMode();
    machine.Click(kRightArrow);
    EXPECT_TRUE(machine.Shows("QUOR Optimal"));
    // F7 leaves for the advanced mode with the choice still pending, and F10 there lists the
    // changed switch. This shows that the mode works through the same settings as the forms.
    machine.Press({Key::F7, Key::F10});
    EXPECT_TRUE(machine.Shows("Performance Boost [Disabled]->[Enabled]"));
    machine.Click("Ok");
    EXPECT_EQ(StoredSetup().tuningMode, kTuningOptimal);
    EXPECT_EQ(StoredSwitches(), (sim::Bytes{1, 0}));

    EnterEasyMode();
    EXPECT_EQ(Mode(), 'O');
    // The clock changes with the reset: the saved boost makes the board report 3950 MHz at this
    // start.
    EXPECT_TRUE(machine.Shows("Speed: 3950 MHz"));
    // One step on from Optimal is Power Saving, which must clear the boost and set the other
    // switch.
    machine.Click(kRightArrow);
    SaveAndReset();
    EXPECT_EQ(StoredSetup().tuningMode, kTuningPowerSaving);
    EXPECT_EQ(StoredSwitches(), (sim::Bytes{0, 1}));
}

// The cycle runs Normal, Optimal, Power Saving, and the platform decides which of them take part.
// With no choice left, the arrows stay on Normal.
TEST_F(EasyModeTest, ArrowsOfferOnlyThePlatformsModes) {
    const struct {
        uint8_t kind;
        uint32_t signature;
        // `previous` starts where the three clicks on the right arrow ended. For kind 2 these give
        // "PNP" and stop at Power Saving, so the left arrow begins with Normal: "NPN".
        std::string next, previous;
    } cases[] = {
        {0, 0, "OPN", "PON"}, {1, 0, "OPN", "PON"}, {0x81, 0, "PNP", "NPN"},     {2, 0, "PNP", "NPN"},
        {3, 0, "NNN", "NNN"}, {4, 0, "NNN", "NNN"}, {0, 0x800F82, "ONO", "NON"},
    };
    for (const auto& each : cases) {
        // Kind and signature have to be set before the start of the machine. Nothing is saved, so
        // each case begins with Normal again.
        chipset.kind = each.kind;
        chipset.SetProcessor(each.signature, 0);
        EnterEasyMode();
        EXPECT_EQ(ModesAfterThreeClicks(kRightArrow), each.next) << int{each.kind};
        EXPECT_EQ(ModesAfterThreeClicks(kLeftArrow), each.previous) << int{each.kind};
    }
}

TEST_F(EasyModeTest, BothPicturesSelectTheNextMode) {
    EnterEasyMode();
    // Three clicks end on Normal again, so the second picture starts from the same mode as the
    // first.
    EXPECT_EQ(ModesAfterThreeClicks(kLevels), "OPN");
    EXPECT_EQ(ModesAfterThreeClicks(kGauge), "OPN");
}

TEST_F(EasyModeTest, SwitchChangedByHandMakesTheModeCustomized) {
    EnterSetup();
    Open({"Tuning"});
    // Changes one switch without the mode, a pair that belongs to none of the named modes.
    Toggle("Power Saving Mode");
    machine.Press(Key::F7);
    EXPECT_EQ(Mode(), 'C');

    // Back in the advanced mode, F2 and Enter load the previous values, and the last F7 returns to
    // the easy page.
    machine.Press({Key::F7, Key::F2, Key::Enter, Key::F7});
    EXPECT_EQ(Mode(), 'N') << "after the previous values were loaded";

    machine.Press(Key::F7);
    // The easy page is not opened between this toggle and the save, so the mode has to follow the
    // switch itself and not the page.
    Toggle("Performance Boost");
    SaveAndReset();
    EXPECT_EQ(StoredSetup().tuningMode, kTuningCustomized);
}

TEST_F(EasyModeTest, MemoryProfileTakesEffectAfterTheReset) {
    EnterEasyMode();
    machine.Click(kProfileChoice);
    machine.Click("Profile#2");
    EXPECT_TRUE(machine.Shows("DDR4-3600 18-22-22-44 1.40V"));
    SaveAndReset();

    EnterEasyMode();
    EXPECT_TRUE(machine.Shows("Profile#2"));
    // The clock of the second profile, 3600, is reported only now, after the start that applied
    // it.
    EXPECT_TRUE(machine.Shows("Memory: 16384 MB (DDR4 3600MHz)"));
    machine.Click(kProfileChoice);
    machine.Click("Disabled");
    SaveAndReset();
    // Giving up a profile that was in force returns the memory clock to automatic. The next test
    // covers the other case, where no profile was chosen before.
    EXPECT_EQ(machine.Variable<CLOCK_SETTINGS>(CLOCK_SETTINGS::kName).memoryMhz, kAuto);
}

TEST_F(EasyModeTest, NoProfileLeavesTheUsersOwnMemoryValues) {
    machine.EditVariable<CLOCK_SETTINGS>(CLOCK_SETTINGS::kName, [](auto& clocks) { clocks.memoryMhz = 2666; });
    EnterEasyMode();
    machine.Click(kProfileChoice);
    // Enter confirms the entry that is already selected, no profile. This must not count as a
    // change, or the user's 2666 would be replaced by kAuto.
    machine.Press(Key::Enter);
    SaveAndReset();
    EXPECT_EQ(machine.Variable<CLOCK_SETTINGS>(CLOCK_SETTINGS::kName).memoryMhz, 2666);
}

// A mode, a profile and a boot order are all pending when the defaults are loaded, and each must
// return both on the page and in what is stored.
TEST_F(EasyModeTest, DefaultsUndoEveryChoice) {
    SetBootOptions({1, 2});
    EnterEasyMode();
    machine.Click(kRightArrow);
    machine.Click(kProfileChoice);
    machine.Click("Profile#1");
    DragPast("Option B", "Option C");
    machine.Click("Default(F5)");
    machine.Click("Ok");
    EXPECT_EQ(Mode(), 'N');
    EXPECT_FALSE(machine.Shows("Profile#1"));
    EXPECT_EQ(Column("Option"), (Texts{"Option B", "Option C"}));

    SaveAndReset();
    EXPECT_EQ(StoredSetup().tuningMode, kTuningNormal);
    EXPECT_EQ(StoredArray(u"BootOrder"), (Order{1, 2}));
}

TEST_F(EasyModeTest, DraggedRowChangesTheBootOrder) {
    SetBootOptions({1, 2, 3});
    EnterEasyMode();
    // Upwards: the last row goes before the first, so 1, 2, 3 becomes 3, 1, 2. The numbers stored
    // are those of the options and not of the rows.
    DragPast("Option D", "Option B");
    EXPECT_EQ(Column("Option"), (Texts{"Option D", "Option B", "Option C"}));
    SaveAndReset();
    EXPECT_EQ(StoredArray(u"BootOrder"), (Order{3, 1, 2}));
}

TEST_F(EasyModeTest, LongBootOrderKeepsAllItsEntries) {
    SetBootOptions({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    EnterEasyMode();
    DragPast("Option A", "Option B");
    // Gives the focus to the third row. Nine steps down from index 2 lead to index 11, the last
    // option, and the list has to scroll with them.
    machine.Click("Option C");
    machine.Press(Key::Down, 9);
    // Lets the scrolling come to rest, since DragPast takes its positions from the screen.
    machine.RunFor(1s);
    EXPECT_TRUE(machine.Shows("Option L"));
    DragPast("Option L", "Option K");
    SaveAndReset();
    EXPECT_EQ(StoredArray(u"BootOrder"), (Order{1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10}));
}

TEST_F(EasyModeTest, HiddenOptionHasNoRowAndIsNotLost) {
    SetBootOptions({1, 2, 3}, {2});
    EnterEasyMode();
    EXPECT_EQ(Column("Option"), (Texts{"Option B", "Option D"}));
    DragPast("Option B", "Option D");
    SaveAndReset();
    Order stored = StoredArray(u"BootOrder");
    // The hidden option must still be in the order exactly once. Its place among the others is
    // left open, so it is taken out before the rest is compared.
    EXPECT_EQ(std::erase(stored, 2), 1u);
    EXPECT_EQ(stored, (Order{3, 1}));
}

TEST_F(EasyModeTest, RowsKeepTheirNumbersThroughAChangeOfLanguage) {
    SetBootOptions({1, 2, 3});
    EnterEasyMode();
    DragPast("Option B", "Option C");
    // Opens the choice of language, and the keys below take the next one.
    machine.Click("English");
    machine.Press({Key::Down, Key::Enter});
    // The list now reads C, B, D. Moving D before B gives C, D, B, which is 2, 3, 1. Had the
    // change of language reset the rows, the first drag would be lost.
    DragPast("Option D", "Option B");
    // Saves with keys alone, which work whatever language the buttons now use.
    machine.Press({Key::F10, Key::Enter});
    EXPECT_EQ(StoredArray(u"BootOrder"), (Order{2, 3, 1}));
}

TEST_F(EasyModeTest, LaterEditInTheAdvancedModeWinsOverADrag) {
    SetBootOptions({1, 2, 3});
    EnterEasyMode();
    DragPast("Option D", "Option B");
    machine.Click("Advanced Mode(F7)");
    Open({"Boot"});
    // The form must already show the order that the drag left pending.
    EXPECT_EQ(ValueOf("Boot Option #1"), "Option D");
    // Only the first place is checked afterwards: the later choice has to beat the row dragged
    // there.
    Choose("Boot Option #1", "Option C");
    SaveAndReset();
    EXPECT_EQ(StoredArray(u"BootOrder").at(0), 2);
}

TEST_F(EasyModeTest, SwitchAllLendsTheListTheWholeColumn) {
    SetBootOptions({0, 1, 2, 3, 4, 5, 6, 7, 8});
    EnterEasyMode();
    // Remembered so that the second click can be shown to restore the place exactly.
    const int firstRow = machine.Locate("Option A").y;
    machine.Click("Switch all");
    EXPECT_TRUE(machine.Shows("Option I"));
    EXPECT_FALSE(machine.Shows("YV System Tuning"));
    // The list's panel takes over the tuning block's place: it moves from 230 to 0 and grows to
    // 230 + 311 = 541, where the boot menu box begins.
    constexpr PlacedBox kExpanded[] = {{0xB070, 0, 0, 297, 541, 0xB05A}, {0xB074, 13, 66, 271, 473, 0xB070}};
    ExpectShownPageBoxes(machine, kExpanded);

    machine.Click("Switch all");
    EXPECT_FALSE(machine.Shows("Option I"));
    EXPECT_EQ(machine.Locate("Option A").y, firstRow);
    constexpr PlacedBox kCollapsed[] = {
        {0xB05C, 0, 0, 297, 228, 0xB05A}, {0xB070, 0, 230, 297, 311, 0xB05A}, {0xB074, 13, 66, 271, 245, 0xB070}};
    ExpectShownPageBoxes(machine, kCollapsed);
    EXPECT_EQ(Mode(), 'N');
}

TEST_F(EasyModeTest, FocusThatEntersTheListFromBelowScrollsIt) {
    SetBootOptions({0, 1, 2, 3, 4, 5, 6, 7, 8});
    EnterEasyMode();
    // Going up from the first focus reaches the list at its last row, which is out of sight with
    // nine options and must be scrolled in.
    machine.Press(Key::Up, 3);
    machine.RunFor(1s);
    EXPECT_TRUE(machine.Shows("Option I"));
}

TEST_F(EasyModeTest, KeyboardReachesEveryControl) {
    SetBootOptions({1, 2});
    // Each key has to walk the controls in the same order. Nothing is saved, so each round starts
    // from Normal and one Enter gives Optimal.
    for (const Key key : {Key::Down, Key::Tab, Key::Right}) {
        EnterEasyMode();
        // Past the clock, the language, the profile and the fan button.
        machine.Press(key, 4);
        machine.Press(Key::Enter);
        EXPECT_EQ(Mode(), 'O');
    }
    // Continues from the focus that the last round left, without a new start.
    machine.Press(Key::Down, 4);
    machine.Press(Key::Enter);
    EXPECT_TRUE(machine.Shows("Cancel")) << "the boot menu";
    // Escape closes the boot menu, and the remaining keys lead to the button for the advanced
    // mode.
    machine.Press({Key::Escape, Key::Down, Key::Right, Key::Right, Key::Enter});
    EXPECT_TRUE(machine.Shows("Hardware Monitor"));
}

}  // namespace
