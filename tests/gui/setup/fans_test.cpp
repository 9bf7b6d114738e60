// The fan page, the settings that it stores and what it makes of the board's controller.
#include "engine/boot/setup_services.h"
#include "engine/core/hii_strings.h"
#include "gui/setup/easy/easy_mode.h"
#include "gui/setup/fans/fan_curves.h"
#include "gui/setup/fans/fan_programming.h"
#include "gui/setup/items/page_display.h"
#include "platform/uefi/private/board_readings.h"
#include "platform/uefi/private/fan_settings.h"
#include "resources/string_ids.h"
#include "tests/gui/setup/page_boxes.h"
#include "tests/gui/setup/setup_test.h"
#include "tests/sim/screen_text.h"

namespace {

using Values = std::vector<int>;

// Works the fan page and then looks at three places that can differ: the controller's registers,
// the cached settings and the stored variable "Ventro". Comparing them shows whether a change was
// merely drawn, applied at once or saved.
class FansTest : public SetupTest {
protected:
    void EditSettings(std::function<void(FAN_SETTINGS&)> edit) { machine.EditVariable<FAN_SETTINGS>(u"Ventro", edit); }

    void OpenPage() {
        EnterSetup();
        machine.Press(Key::F6);
    }

    // Where the chart has that point on a screen of 1024 x 768.
    static sim::Point At(int degrees, int percent) { return {335 + degrees * 495 / 100, 500 - percent * 246 / 100}; }

    // Clicks at x 774 on the line of the label, whose height is looked up because it depends on
    // the page.
    void ClickFanOff() { machine.Click({774, machine.Locate("Fan off").y}); }

    // Reads the controller itself, in the order in which the indexes are given. It needs a running
    // machine whose board has a FanCurveProtocol.
    Values Registers(uint8_t bank, std::initializer_list<uint8_t> indexes) {
        Values values;
        for (const uint8_t index : indexes) {
            uint8_t value;
            LocateProtocol<FanCurveProtocol>()->ReadRegister(bank, index, &value);
            values.push_back(value);
        }
        return values;
    }

    // The board has programmed the stored curve by itself.
    void ClearRegisters() {
        // The index is an int because a uint8_t would wrap from 255 to 0 and the loop would not
        // end.
        for (int index = 0; index < 256; ++index) {
            for (const uint8_t bank : {0, 2}) LocateProtocol<FanCurveProtocol>()->WriteRegister(bank, index, 0);
        }
    }

    int32_t Speed(Sensor fan) { return LocateProtocol<SensorReadingProtocol>()->ReadFanSpeed(fan); }
    // Returns a copy, so a value taken before an action does not change with it. The settings have
    // to be in the cache.
    FAN_SETTINGS Cached() { return *FindCachedSettings<FAN_SETTINGS>(); }

    // Escape closes the fan page first, then the save writes the variable. The offsets count raw
    // bytes: 0 is the processor fan's drive and 1 its profile, and the same fields of the chassis
    // fan follow at 18 and 19.
    Values SaveAndReadBytes(std::initializer_list<size_t> offsets) {
        machine.Press(Key::Escape);
        SaveAndReset();
        const sim::Bytes stored = machine.VariableBytes(u"Ventro");
        Values values;
        for (const size_t offset : offsets) values.push_back(stored.at(offset));
        return values;
    }
};

// The page's boxes, each within its parent.
constexpr PlacedBox kFanPageBoxes[] = {
    {0xA000, 0, 0, 1024, 768},    {0xA003, 304, 233, 546, 289}, {0xA004, 304, 233, 546, 289},
    {0xA005, 133, 239, 128, 332}, {0xA006, 0, 45, 128, 332},    {0xA007, 0, 0, 128, 30},
    {0xA008, 0, 35, 128, 10},     {0xA00A, 269, 230, 4, 390},   {0xA010, 39, 17, 341, 15},
    {0xA00B, 331, 197, 496, 37},  {0xA00C, 303, 8, 188, 25},    {0xA00D, 325, 244, 515, 266},
    {0xA00E, 285, 555, 739, 149}, {0xA00F, 4, 4, 700, 85},      {0xA011, 0, 11, 80, 47},
    {0xA012, 83, 11, 80, 47},     {0xA013, 168, 11, 80, 47},    {0xA014, 253, 11, 80, 47},
    {0xA015, 338, 11, 80, 47},    {0xA016, 476, 36, 18, 18},    {0xA018, 4, 85, 711, 64},
    {0xA019, 14, 19, 130, 35},    {0xA01A, 338, 19, 130, 35},   {0xA01C, 476, 19, 130, 35},
};

// How they look in each state: normal, focused, disabled, hovered, focused and hovered.
constexpr uint32_t kWhite = 0xFFFFFFFF, kCyan = 0xFF1CECFE, kCyanFill = 0xCC1CECFE, kGrey = 0xFF727271;
constexpr uint32_t kClear = 0x00000001;
// Read by columns, one for each state. Hovering alone gives cyan text on a clear fill, while the
// focus gives white text on a cyan fill with or without the pointer.
constexpr BoxLook kFanButtonLook{.text = {kWhite, kWhite, kGrey, kCyan, kWhite},
                                 .frame = {kWhite, kCyanFill, kGrey, kCyanFill, kCyanFill},
                                 .fill = {kClear, kCyanFill, kClear, kClear, kCyanFill},
                                 .shadow = true};
// The focused picture, 1036, also serves for focused and hovered, so hovering does not change a
// label that has the focus.
constexpr BoxLook kProfileLabelLook{.text = {kWhite, kCyan, kGrey}, .pictures = {1034, 1036, 0, 1035, 1036}};
// Takes the look by value and returns it with the key filled in, so that several boxes can share
// one look within a constant table.
constexpr BoxLook With(uint32_t key, BoxLook look) { return look.key = key, look; }
constexpr BoxLook kFanPageLooks[] = {
    {.key = 0xA003, .pictures = {1031}},
    {.key = 0xA004, .pictures = {1032}},
    {.key = 0xA00A, .pictures = {768}},
    {.key = 0xA010, .pictures = {1033}},
    {.key = 0xA007, .text = {kWhite, 0, 0, kCyan}, .back = {0, kCyanFill}},
    {.key = 0xA008, .text = {0xFF777777}},
    With(0xA011, kProfileLabelLook),
    With(0xA012, kProfileLabelLook),
    With(0xA013, kProfileLabelLook),
    With(0xA014, kProfileLabelLook),
    With(0xA015, kProfileLabelLook),
    {.key = 0xA016, .pictures = {275, 276, 0, 273, 274}},
    With(0xA019, kFanButtonLook),
    With(0xA01A, kFanButtonLook),
    With(0xA01C, kFanButtonLook),
};

TEST_F(FansTest, PageStandsAndLooksAsItsTableSays) {
    for (const sim::Point screen : kTableScreens) {
        UseScreen(machine, screen);
        OpenPage();
        // Adds the screen's width to a failure, which would otherwise not tell the rounds apart.
        SCOPED_TRACE(screen.x);
        ExpectShownPageBoxes(machine, kFanPageBoxes);
        ExpectShownPageLooks(machine, kFanPageLooks);
    }
}

TEST_F(FansTest, EveryTextFitsItsBoxInEachLanguage) {
    constexpr sim::Point kChassisFan{197, 344}, kManualProfile{667, 593};
    // "Fan off" is offered for a chassis fan on DC only, so the drive is set before each case.
    const auto prepare = [this](const TextCase&) {
        EditSettings([](auto& fans) { fans.chassis.drive = kFanDriveDc; });
    };
    ExpectWholeTextsEverywhere(machine, prepare, [this, kChassisFan, kManualProfile](const TextCase& at) {
        // The chassis fan in its manual profile shows every text of the page.
        machine.Press(Key::F6);
        for (const sim::Point place : {kChassisFan, kManualProfile}) {
            // The places are given for 1024 x 768 and scaled, because the labels to click differ
            // by language. On 1920 x 1080 the point (667, 593) becomes (1250, 833).
            machine.Click({place.x * at.screen.x / 1024, place.y * at.screen.y / 768});
        }
        machine.Settle();
        // Appears only if both clicks have hit, so it also guards against measuring the wrong
        // state of the page.
        EXPECT_TRUE(machine.Shows(machine.Call([] { return sim::ToUtf8(SetupText(STR_FAN_OFF)); }))) << at.where;
        if (const char* folder = std::getenv("SCREENSHOTS")) {
            machine.Screenshot(std::string(folder) + "/fans-" + std::string(at.language) + "-" +
                               std::to_string(at.screen.x) + ".png");
        }
    });
}

TEST_F(FansTest, ProfilesAreProgrammedAtOnce) {
    EnterSetup();
    // Cleared after the setup has started, so that the values below can come only from opening the
    // page.
    ClearRegisters();
    machine.Press(Key::F6);
    // The curve starts at 20 degrees with 51, which is 20 percent of 255, and ends at 70. The
    // slope is in eighths: from 51 to 153 over 30 degrees is 3.4, times 8 and cut gives 27, or
    // 0x1B.
    EXPECT_EQ(Registers(0, {0x60, 0x61, 0x62, 0x63, 0x64, 0x15}), (Values{0x80, 20, 70, 51, 0x1B, 0x80}));
    // The second part begins at 50 degrees, and its register holds the extra slope with bit 7 set.
    // From 153 to 255 over 20 degrees is 40 eighths, and 40 - 27 = 13 gives 0x8D.
    EXPECT_EQ(Registers(2, {0x10, 0x11}), (Values{50, 0x8D}));
    const int32_t standard = Speed(Sensor::CpuFan);

    machine.Click("Silent");
    EXPECT_EQ(Registers(0, {0x61, 0x62}), (Values{30, 75}));
    // The margin of 50 keeps small differences between two readings from passing for an effect.
    EXPECT_LT(Speed(Sensor::CpuFan), standard - 50);
    machine.Click("Turbo");
    EXPECT_EQ(Registers(0, {0x61, 0x62}), (Values{15, 60}));
    EXPECT_GT(Speed(Sensor::CpuFan), standard + 50);

    machine.Click("Full Speed");
    // The starting duty is already the maximum, so the temperatures no longer matter.
    EXPECT_EQ(Registers(0, {0x63}), Values{0xFF});
    // Full speed is stored as a drive of its own, kFanDriveOff, and not as a curve. The chassis
    // fan keeps its PWM drive.
    EXPECT_EQ(SaveAndReadBytes({0, 18}), (Values{kFanDriveOff, kFanDrivePwm}));
    EXPECT_GT(Speed(Sensor::CpuFan), 2100) << "after the reset";
}

TEST_F(FansTest, ManualCurveCountsOnlyOnceItIsApplied) {
    OpenPage();
    machine.Click("Manual");
    // This change is undone, so the lower point must be stored at 30 degrees and 20 percent in the
    // end.
    machine.Drag(At(30, 20), At(10, 30));
    machine.Click("Undo");
    machine.Drag(At(50, 50), At(50, 40));
    // The second drag is on the chart only. The cache holds the old 50 until "Apply" is clicked.
    EXPECT_EQ(Cached().cpu.middleDuty[0], 50);

    machine.Click("Apply");
    // From 51 to 102 over 20 degrees is 2.55, or 20 eighths: 0x14. The second part has 61 eighths,
    // and 61 - 20 = 41 with bit 7 gives 0xA9.
    EXPECT_EQ(Registers(0, {0x61, 0x62, 0x63, 0x64}), (Values{30, 70, 51, 0x14}));
    EXPECT_EQ(Registers(2, {0x11}), Values{0xA9});
    EXPECT_EQ(SaveAndReadBytes({1, 5, 6, 7, 9, 11, 13}), (Values{3, 70, 100, 50, 40, 30, 20}));
}

TEST_F(FansTest, PointStopsFiveDegreesFromItsNeighbour) {
    // Puts the lower point at 20 degrees, so the middle one must stop at 20 + 5 = 25.
    EditSettings([](auto& fans) { fans.cpu.lowerTemperature[0] = 20; });
    OpenPage();
    Open({"CPU FAN", "Manual"});
    // Dragged in single steps, because the tooltip has to be seen while the button is still down.
    // The last move goes far past the limit.
    machine.MoveTo(At(50, 50));
    machine.ButtonDown();
    machine.MoveTo(At(30, 50));
    machine.MoveTo(At(2, 50));
    EXPECT_TRUE(machine.Shows("Temperature: 25°C"));
    machine.ButtonUp();
    // 25 degrees lie at 25 * 4.95 = 123.75, which the page rounds to 124 while At() cuts it to
    // 123. The position is therefore written out here.
    EXPECT_EQ(machine.display.Pixel(335 + 124 + 7, At(25, 50).y - 2), 0xF2B700u) << "the ring of the point at x 124";
    machine.Click("Apply");
    EXPECT_EQ(SaveAndReadBytes({7}), Values{25});

    // The drag's tooltip has left the others as they were.
    OpenPage();
    machine.Drag(At(25, 50), At(40, 50));
    machine.Press(Key::Escape);
    machine.MoveTo("Ventro Control(F6)");
    EXPECT_TRUE(machine.Shows("Adjust your CPU & chassis fan"));
}

TEST_F(FansTest, ChartGrowsWithTheScreen) {
    machine.display.modes = {{1920, 1080}};
    machine.display.startMode = 0;
    // Expects the chart to turn scaled pixels back into the same degrees and percent. (582, 377),
    // the point for 50 and 50, becomes (1091, 530), and the rounding on the way must not shift the
    // result.
    const auto scaled = [](sim::Point at) { return sim::Point{at.x * 1920 / 1024, at.y * 1080 / 768}; };
    OpenPage();
    machine.Click("Manual");
    machine.Drag(scaled(At(50, 50)), scaled(At(60, 80)));
    machine.Click("Apply");
    EXPECT_EQ(Cached().cpu.middleTemperature[0], 60);
    EXPECT_EQ(Cached().cpu.middleDuty[0], 80);
}

TEST_F(FansTest, OpeningThePageKeepsADcFanOnDc) {
    // One fan is set to DC outright and the other to automatic. Opening the page must keep the
    // first and has to store the second as DC.
    EditSettings([](auto& fans) { fans.cpu.drive = kFanDriveDc, fans.chassis.drive = kFanDriveAuto; });
    machine.SetVariable(u"SetupHWMFeatures", SetupVariableGuid, HARDWARE_MONITOR_FEATURES{{{0, 0}, {1, 0}}, {}});
    OpenPage();
    EXPECT_FALSE(machine.Shows("PWM")) << "the page does not change how a fan is driven";
    // On DC a single line is programmed, from 60 percent at 20 degrees: 153 to 255 over 50 degrees
    // is 2.04, or 16 eighths, which is 0x10. The register for a second part stays 0.
    EXPECT_EQ(Registers(0, {0x61, 0x62, 0x63, 0x64}), (Values{20, 70, 153, 0x10}));
    EXPECT_EQ(Registers(2, {0x11}), Values{0});

    machine.Click("CHA FAN");
    EXPECT_FALSE(machine.Shows("PWM"));
    EXPECT_EQ(SaveAndReadBytes({0, 18}), (Values{kFanDriveDc, kFanDriveDc}));
}

TEST_F(FansTest, OnlyAChassisFanOnDcCanStop) {
    EditSettings([](auto& fans) {
        fans.cpu.drive = kFanDriveDc;
        // Index 1 holds the values used on DC, as the 60 in register 0x68 shows below. A start at
        // 60 degrees leaves the fan below its curve, where it may stop.
        fans.chassis.drive = kFanDriveDc, fans.chassis.lowerTemperature[1] = 60, fans.chassis.middleTemperature[1] = 65;
    });
    OpenPage();
    // The processor's fan is shown first, and it has no such choice even on DC.
    EXPECT_FALSE(machine.Shows("Fan off"));
    Open({"CHA FAN", "Manual"});

    // Ticked and then undone: neither the cached setting nor the fan itself may change.
    ClickFanOff();
    machine.Click("Undo");
    EXPECT_EQ(Cached().chassis.allowStop, 0);
    EXPECT_GT(Speed(Sensor::ChassisFan), 0);

    ClickFanOff();
    machine.Click("Apply");
    EXPECT_EQ(Registers(0, {0x68}), Values{60});
    EXPECT_EQ(Speed(Sensor::ChassisFan), 0);
    // Byte 33 is the chassis fan's allowStop, 15 bytes after its drive at 18.
    EXPECT_EQ(SaveAndReadBytes({18, 19, 33}), (Values{kFanDriveDc, kFanProfileManual, 1}));
    EXPECT_EQ(Speed(Sensor::ChassisFan), 0) << "after the reset";
}

TEST_F(FansTest, OptimizeAllLowersTheMinimumDuty) {
    OpenPage();
    machine.Click("Manual");
    // Pulls the point to 2 percent, and the chart holds it at the minimum duty, 20 at first.
    machine.Drag(At(30, 20), At(30, 2));
    machine.Click("Apply");
    EXPECT_EQ(Cached().cpu.lowerDuty[0], 20);

    machine.Click("Optimize All");
    // Starts from 20 percent again, where the point was applied. After the optimization the same
    // drag gets down to 12.
    machine.Drag(At(30, 20), At(30, 2));
    machine.Click("Apply");
    EXPECT_EQ(Cached().cpu.lowerDuty[0], 12);
}

TEST_F(FansTest, KeyboardChangesAProfileOnlyOnTheSlider) {
    OpenPage();
    machine.Press(Key::Right, 2);
    // Takes the focus around the page and back. The arrow keys must not touch the profile while
    // the focus is elsewhere.
    machine.Press({Key::Down, Key::Up, Key::Tab, Key::Tab});  // the buttons, the list, and back
    EXPECT_EQ(Cached().cpu.profile, kFanProfileTurbo);

    // Goes to the list, picks the chassis fan and moves its slider. Only that fan may change, so
    // the processor's fan stays on Turbo.
    machine.Press({Key::Tab, Key::Down, Key::Enter, Key::Right});
    EXPECT_EQ(Cached().cpu.profile, kFanProfileTurbo);
    EXPECT_EQ(Cached().chassis.profile, kFanProfileSilent);
}

// Leaving the fan list for anything but a profile offers "Apply" for the chart that it shows.
TEST_F(FansTest, LeavingTheFanListEnablesApply) {
    OpenPage();
    // Reads the state of the "Apply" button from its widget, without judging colours on the
    // screen.
    const auto applyState = [this] {
        return machine.Call([] { return FindItemByKey(gShownPage->Root(), 0xA01A)->widget->GetState(); });
    };
    EXPECT_EQ(applyState(), CONTROL_STATE_DISABLED);
    machine.Call([] { FocusItem(*FindItemByKey(gShownPage->Root(), 0xA809)); });
    EXPECT_EQ(applyState(), CONTROL_STATE_DISABLED) << "while the list has the focus";
    machine.Call([] { FocusItem(*FindItemByKey(gShownPage->Root(), 0xA007)); });
    EXPECT_EQ(applyState(), CONTROL_STATE_NORMAL);
}

// The easy page beneath the fan page draws the processor fan's curve as it is stored.
TEST_F(FansTest, EasyPageBeneathFollowsEachStoredProfile) {
    // Starting in the easy mode puts the easy page beneath the fan page when F6 is pressed.
    machine.EditVariable<SETUP_DATA>(u"Setup", [](auto& setup) { setup.startInEasyMode = 1; });
    machine.PowerOn();
    machine.Press(Key::Delete);
    ASSERT_TRUE(machine.WaitFor("Boot Priority", 10s));
    const auto graph = [this] {
        // The box is asked for its place on the screen, so the comparison follows it if the layout
        // changes.
        const auto [x, y, width, height] = machine.Call([] {
            const CView& view = *FindItemByKey(gEasyModePage.Root(), 0xB057)->view;
            return std::array{view.GetAbsX(), view.GetAbsY(), view.GetWidth(), view.GetHeight()};
        });
        std::vector<uint32_t> pixels;
        for (int32_t row = y; row < y + height; ++row) {
            for (int32_t column = x; column < x + width; ++column) pixels.push_back(machine.display.Pixel(column, row));
        }
        return pixels;
    };
    machine.Press(Key::F6);
    const std::vector<uint32_t> standard = graph();
    machine.Click("Full Speed");
    EXPECT_NE(graph(), standard);
    machine.Click("Standard");
    // Compares every pixel of the box: returning to the profile must give the same picture, with
    // no trace of the other curve.
    EXPECT_EQ(graph(), standard);
}

TEST_F(FansTest, FormBeneathShowsTheNewProfile) {
    EnterSetup();
    // The form was drawn with the old profile before the fan page opened, so it has to be
    // refreshed when that page closes.
    Open({"Monitor", "Fan Configuration", "Ventro Control(F6)", "Turbo", "Exit (ESC)"});
    EXPECT_EQ(ValueOf("CPU Fan Profile"), "Turbo");
}

TEST_F(FansTest, WithoutAControllerTheSettingsAreStillStored) {
    machine.BeforeDriver([&] { machine.handles.Remove(FanCurveProtocol::kGuid); });
    OpenPage();
    machine.Click("Silent");
    EXPECT_EQ(SaveAndReadBytes({1}), Values{kFanProfileSilent});
}

TEST_F(FansTest, DamagedSettingsDoNoHarm) {
    // Both values are out of range: there is no profile 200, and a duty goes up to 100 percent.
    EditSettings([](auto& fans) { fans.cpu.profile = 200, fans.cpu.middleDuty[0] = 120; });
    OpenPage();
    // The register as the first start leaves it, to compare with the start on the short
    // configuration.
    const Values boardCurve = Registers(0, {0x64});
    // Cut short, it is read over the board's own curves.
    const std::array<uint8_t, 20> shortConfig = {20, 50, 70, 70, 70, 51, 153, 255, 255};
    machine.BeforeDriver([&] { machine.SetVariable(u"VentroConfig", SetupVariableGuid, shortConfig); });
    OpenPage();
    // An unknown profile falls back to the standard one instead of being used as an index.
    EXPECT_EQ(Cached().cpu.profile, kFanProfileStandard);
    EXPECT_EQ(Registers(0, {0x64}), boardCurve);
    EXPECT_EQ(CurrentFanCurveSet(FAN_GROUP_CPU).manual.y[2], 255);
}

TEST_F(FansTest, WithoutSettingsTheFansRunAtFullSpeedAndAreLeftAlone) {
    machine.PowerOn(Boot::BoardOnly);
    // Cleared before the curves are loaded, so that any write by the calls below would show in the
    // last line.
    ClearRegisters();
    ASSERT_EQ(LoadFanCurveSets(), EFI_SUCCESS);
    // Called twice on purpose: the second call has to succeed without installing the protocol
    // again, which the count of one confirms.
    ASSERT_EQ(LoadFanCurveSets(), EFI_SUCCESS);
    EXPECT_EQ(HandlesWith(FanCalibrationProtocol::kGuid).size(), 1u);
    EXPECT_EQ(LocateProtocol<FanCalibrationProtocol>()->fans[1].profile, FAN_PROFILE_FULL_SPEED);
    // Nothing could be saved, so the fans would go back to the board's curve at the next start.
    SaveFanCurve(FAN_GROUP_CHASSIS, FAN_PROFILE_MANUAL, {}, FAN_VARIANT_AUTOMATIC, false);
    // Still 0 in both registers: the manual curve was not programmed either.
    EXPECT_EQ(Registers(0, {0x6B, 0x68}), (Values{0, 0}));
}

TEST(FanCurves, ManualTemperaturesAreLimited) {
    // The third point is raised to 25, five degrees above the second, and the last two come down
    // from 90 and 80 to 75. The duties are not checked here.
    FAN_CURVE curve{.x = {20, 20, 20, 90, 80}, .y = {}};
    LimitManualCurve(curve, 20);
    EXPECT_EQ(curve.x, (std::array{20, 20, 25, 75, 75}));
}

// Each write as 0xBBRRVV: bank, register, value. Every register reads as 0x81.
Values WritesOf(std::function<void(const FanProgrammer&)> program) {
    // Static, because the functions of the protocol are plain pointers and cannot capture a local
    // list. It is emptied on each call and returned as a copy, so the results do not mix.
    static Values writes;
    writes.clear();
    // The fixed answer 0x81 makes kept bits visible: a register that is read first and changed in
    // part shows the rest of 0x81 in its write.
    const FanCurveProtocol recorder = {
        .reserved = {},
        .ReadRegister = [](uint8_t, uint8_t, uint8_t* value) { return *value = 0x81, EFI_SUCCESS; },
        .WriteRegister = [](uint8_t bank, uint8_t index,
                            uint8_t value) { return writes.push_back(bank << 16 | index << 8 | value), EFI_SUCCESS; },
    };
    program(FanProgrammer(recorder, kChassisFanOutput));
    return writes;
}

// Whole sequences are compared, so a changed order fails just like a changed value. 0x006BFF, for
// instance, is the value 0xFF written to register 0x6B of bank 0.
TEST(FanProgramming, WritesInTheControllersOrder) {
    EXPECT_EQ(WritesOf([](auto& fan) { fan.ProgramFanFullSpeed(); }),
              (Values{0x006880, 0x006BFF, 0x022100, 0x022500, 0x022900}));
    // One line from 155 at 16 degrees to 255 at 46: 100 / 30 * 8 is 26 when cut, or 0x1A. The two
    // writes to register 0x0A at the end set bit 7 and clear it again.
    EXPECT_EQ(WritesOf([](auto& fan) {
                  fan.ProgramFanCurve2({0x10, 155}, 0x2E);
              }),
              (Values{0x006880, 0x006910, 0x006A2E, 0x006B9B, 0x006C1A, 0x006D00, 0x022100, 0x022500, 0x022900,
                      0x001681, 0x000A81, 0x000A01}));
    // The same curve as the standard profile of the processor's fan, so the slopes are again 0x1B
    // and 0x8D, here in the chassis fan's registers.
    EXPECT_EQ(WritesOf([](auto& fan) {
                  fan.ProgramFanCurve3({0x14, 51}, {0x32, 153}, 0x46);
              }),
              (Values{0x022100, 0x006880, 0x006914, 0x006A46, 0x006B33, 0x006C1B, 0x006D00, 0x022032, 0x022300,
                      0x02218D, 0x022500, 0x022900, 0x001681, 0x000A81, 0x000A01}));
    // Steep and then flat: one line with the slope 4, and bit 7 of its register kept.
    EXPECT_EQ(WritesOf([](auto& fan) {
                  // The parts would have the slopes 7 and 1, and the second is the smaller. The
                  // line from 0x20 to 0xA0 over 32 degrees has 128 / 32 = 4, or 0x20 in eighths,
                  // and with the kept bit 7 that is 0xA0. The extra slope is 0, which leaves 0x80.
                  fan.ProgramFanCurve4({0x10, 0x20}, {0x20, 0x90}, {0x30, 0xA0});
              }),
              (Values{0x022100, 0x006910, 0x006A30, 0x006B20, 0x006CA0, 0x022020, 0x022300, 0x022180, 0x022500,
                      0x022900, 0x001681, 0x000A81, 0x000A01}));
}

}  // namespace
