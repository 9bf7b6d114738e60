/*
 * Checks what setup tells the user about the running board: sensor readings, the processor's ratio
 * and name, the disks on the SATA ports, and the timings and voltages in force. The tests put raw
 * values into the simulated sensors, protocols and chipset registers, then ask for the finished
 * text or look for it on the screen. What must be in place while the machine starts is set before
 * setup is entered or in a BeforeDriver hook; later changes show that values are read again.
 */
#include "gui/setup/info/board_info.h"

#include <algorithm>

#include "gui/setup/info/live_values.h"
#include "platform/uefi/private/fan_settings.h"
#include "platform/uefi/private/form_ids.h"
#include "platform/uefi/private/oc_settings.h"
#include "tests/gui/setup/easy_test.h"
#include "tests/support/form_driver.h"

namespace {

// The colour travels inside the text as an escape sequence, so a comparison of strings checks the
// warning too.
const std::u16string kRed = u"\x1B[;42;m";

using BoardInfoTest = EasyTest;

// The cases stand on both sides of each limit: the 3.3 V rail is plain from 2970 to 3630
// millivolts inclusive, and red at 2969 and 3631. Temperatures come in tenths of a degree and lose
// the fraction towards zero, so 849 gives 84 and -59 gives -5.
TEST_F(BoardInfoTest, ReadingsTurnRedOutsideTheirLimits) {
    // With its warning off, the chassis fan stays plain at 50 RPM, whereas the processor's fan is
    // red at 200. A processor fan at 0 reads N/A, not red.
    machine.EditVariable<FAN_SETTINGS>(u"Ventro", [](auto& fans) {
        fans.cpu.speedWarning = 1;
        fans.chassis.speedWarning = 0;
    });
    EnterSetup();
    const struct {
        INFO_ID id;
        Sensor sensor;
        int32_t reading;
        std::u16string text;
    } cases[] = {
        {INFO_RAIL_3V3, Sensor::Rail3V3, 2970, u"2.970 V"},
        {INFO_RAIL_3V3, Sensor::Rail3V3, 2969, kRed + u"2.969 V"},
        {INFO_RAIL_3V3, Sensor::Rail3V3, 3630, u"3.630 V"},
        {INFO_RAIL_3V3, Sensor::Rail3V3, 3631, kRed + u"3.631 V"},
        {INFO_RAIL_5V, Sensor::Rail5V, 4499, kRed + u"4.499 V"},
        {INFO_RAIL_12V, Sensor::Rail12V, 12005, u"12.005 V"},
        {INFO_CORE_VOLTAGE, Sensor::CoreVoltage, 1630, u"1.630 V"},
        {INFO_CORE_VOLTAGE, Sensor::CoreVoltage, 1631, kRed + u"1.631 V"},
        {INFO_CPU_TEMPERATURE, Sensor::CpuTemperature, 849, u"84°C"},
        {INFO_CPU_TEMPERATURE, Sensor::CpuTemperature, 850, kRed + u"85°C"},
        {INFO_BOARD_TEMPERATURE, Sensor::BoardTemperature, 600, kRed + u"60°C"},
        {INFO_BOARD_TEMPERATURE, Sensor::BoardTemperature, -59, u"-5°C"},
        {INFO_CPU_FAN, Sensor::CpuFan, 200, kRed + u"200 RPM"},
        {INFO_CPU_FAN, Sensor::CpuFan, 201, u"201 RPM"},
        {INFO_CPU_FAN, Sensor::CpuFan, 0, u"\x1B[;37;mN/A"},
        {INFO_CHASSIS_FAN, Sensor::ChassisFan, 50, u"50 RPM"},
    };
    for (const auto& each : cases) {
        readings[each.sensor] = each.reading;
        EXPECT_EQ(GetInfoText(each.id), each.text) << each.reading;
    }
}

// The ratio is in thousandths: 36050 becomes 36.05, keeping the zero inside the fraction, while
// 40000 loses the point as well.
TEST_F(BoardInfoTest, RatioLosesOnlyItsTrailingZeros) {
    EnterSetup();
    const std::pair<uint32_t, std::u16string> cases[] = {
        {40000, u"40x"}, {4500, u"4.5x"}, {36050, u"36.05x"}, {3125, u"3.125x"}, {0, u"0x"}};
    for (const auto& [ratio, text] : cases) {
        machine.handles.Find<CpuInfoProtocol>()->ratio = ratio;
        EXPECT_EQ(GetInfoText(INFO_CPU_RATIO), text);
    }
}

TEST_F(BoardInfoTest, MonitorColumnShowsARoundOfReadings) {
    readings = {{Sensor::Rail3V3, 2969}, {Sensor::CpuTemperature, 850}};
    machine.BeforeDriver([this] { machine.handles.Find<CpuInfoProtocol>()->ratio = 36250; });
    EnterSetup();
    machine.RunFor(3s);
    // Looks for one pixel in the text's box with much red and little green, which white text
    // lacks. The shift by 16 leaves only red if the pixel's top byte is zero. Text that is not on
    // the screen fails at value().
    const auto isRed = [this](std::string_view text) {
        const sim::ShownText shown = sim::FindGraphicalText(text).value();
        for (int y = shown.top; y < shown.bottom; ++y) {
            for (int x = shown.left; x < shown.right; ++x) {
                const uint32_t pixel = machine.display.Pixel(x, y);
                if (pixel >> 16 > 0xA0 && (pixel >> 8 & 0xFF) < 0x60) return true;
            }
        }
        return false;
    };
    // The ratio has no limit to cross, so it shows that the scan does not take plain text for red.
    EXPECT_FALSE(isRed("36.25x"));
    EXPECT_TRUE(isRed("2.969 V"));
    EXPECT_TRUE(isRed("85°C"));
}

// The leading spaces go, and the space before the last word becomes the line break, leaving 35
// characters on the first line.
TEST_F(BoardInfoTest, LongProcessorNameBreaksAtASpace) {
    machine.hardware.SetProcessor("SimulatedCpu", 0, "  Simulated Eight-Core Processor with Graphics");
    EnterSetup();
    EXPECT_EQ(GetInfoText(INFO_CPU_NAME), u"Simulated Eight-Core Processor with\nGraphics");
}

class SataPortsTest : public EasyTest {
protected:
    static constexpr uint8_t kSubClass = 0x0A, kSecondaryBus = 0x19, kIde = 1, kAhci = 6;

    // Starts from no drives, so that a port can show only a disk that the test itself adds.
    SataPortsTest() {
        machine.PowerOff();
        machine.drives.clear();
    }

    // The device and function are those of the bridge on the root bus; the controller sits behind
    // it as device 0, function 2. The channel counts from 0.
    sim::Drive& AddDisk(const std::string& model, uint8_t channel, uint8_t device, uint8_t function) {
        sim::Drive& disk = machine.AddDisk(model, channel);
        disk.controllerPath = sim::Path({sim::PciRootNode(), sim::PciNode(device, function), sim::PciNode(0, 2)});
        return disk;
    }

    // Enters easy mode anew on each call, so a test can change the chipset or a setting and read
    // the list again.
    std::vector<std::string> Ports() {
        EnterEasyMode();
        return Column("SATA6G_");
    }
};

TEST_F(SataPortsTest, ListsTheProcessorsOwnPortsAndNoOthers) {
    chipset.SetProcessor(0x800F11, 2);
    // The bridge at device 8, function 1 leads to bus 7, where the next line puts the AHCI
    // controller. A disk on channel 2 is then listed on port 3; channel 4 is past the four ports,
    // and the card's path leads through another bridge.
    chipset.SetConfig(0, 8, 1, kSecondaryBus, 7);
    chipset.SetConfig(7, 0, 2, kSubClass, kAhci);
    AddDisk("TESTDISK", 2, 8, 1);
    AddDisk("BEYOND THE LAST PORT", 4, 8, 1);
    AddDisk("ON A CARD", 0, 3, 0);
    EXPECT_EQ(Ports(), (std::vector<std::string>{"SATA6G_1: N/A", "SATA6G_2: N/A", "SATA6G_3: TESTDISK (500.1GB)",
                                                 "SATA6G_4: N/A"}));

    chipset.SetProcessor(0x800F11, 1);
    EXPECT_EQ(Ports().at(2), "SATA6G_3: N/A");
    machine.EditVariable<SETUP_DATA>(u"Setup", [](auto& setup) { setup.sataMode = kSataModeRaid; });
    EXPECT_TRUE(Ports().empty());
}

TEST_F(SataPortsTest, IdeModePutsTheSecondMasterOnTheSecondPort) {
    chipset.SetProcessor(0x660F00, 2);
    chipset.SetConfig(0, 0x11, 0, kSubClass, kIde);
    // 3,000,000 sectors of 512 bytes are 1.536 GB, shown as 1.5GB.
    AddDisk("SMALL", 1, 0x11, 0).sectors = 3'000'000;
    EXPECT_EQ(Ports().at(1), "SATA6G_2: SMALL (1.5GB)");
}

// Here the channel is not simply the port less one: channel 5 is listed on port 4, and channel 2
// is on none of the four lines.
TEST_F(SataPortsTest, ChipsetChannelsAreMappedToPorts) {
    chipset.SetProcessor(0x810F00, 2);
    chipset.SetConfig(0, 1, 2, kSecondaryBus, 3);
    chipset.SetConfig(3, 0, 1, kSubClass, kAhci);
    AddDisk("MAPPED", 5, 1, 2);
    AddDisk("ON PORT 5", 2, 1, 2);
    AddDisk("BEYOND THE MAP", 9, 1, 2);
    chipset.topology.chipsetRootPort = 6;
    EXPECT_EQ(Ports(), (std::vector<std::string>{"SATA6G_1: N/A", "SATA6G_2: N/A", "SATA6G_3: N/A",
                                                 "SATA6G_4: MAPPED (500.1GB)"}));

    // The bridge, controller and disks stay as they were; only the root port changes, and the disk
    // must vanish from its line.
    for (const uint8_t unusable : {uint8_t{8}, SYSTEM_TOPOLOGY::kNoRootPort}) {
        chipset.topology.chipsetRootPort = unusable;
        EXPECT_EQ(Ports().at(3), "SATA6G_4: N/A");
    }
}

class LiveValuesTest : public EasyTest {
protected:
    static constexpr uint16_t kCasLatency = 2007;
    using Channels = std::pair<std::u16string, std::u16string>;

    // Also checks that the prompt counts as a timing, since the texts alone would not show that.
    // An empty text means that the channel has nothing to show.
    Channels Timing(uint16_t prompt) {
        EXPECT_EQ(IsLiveValueQuestion(prompt), LIVE_VALUE_TIMING) << prompt;
        return {GetLiveValueText(prompt, LIVE_CHANNEL_A), GetLiveValueText(prompt, LIVE_CHANNEL_B)};
    }
};

TEST_F(LiveValuesTest, TuningFormShowsWhatIsInForce) {
    chipset.kind = 3;
    // Channel B has a timing, 0x13, but no entry at 0x150200, so its text must stay empty. Channel
    // A gives 0x10, that is 16.
    chipset.smn = {{0x50200, 1}, {0x50204, 0x10}, {0x150204, 0x13}};
    machine.BeforeDriver([this] {
        static_cast<VoltageProtocol*>(machine.handles.Find(CoreVoltageProtocolGuid))->Read = [](uint64_t* millivolts) {
            *millivolts = 1005;
            return EFI_SUCCESS;
        };
    });
    EnterSetup();
    Open({"Tuning"});
    // Equal heights prove that the value stands on the line of its own question.
    EXPECT_EQ(machine.Locate("1.005V").y, machine.Locate("CPU Voltage Mode").y);
    EXPECT_EQ(machine.Locate("16").y, machine.Locate("CAS Latency (tCL)").y);
    EXPECT_EQ(Timing(kCasLatency), Channels(u"   16", u""));

    // The form stays open, so the new 21 can appear only if the register is read again.
    chipset.smn[0x50204] = 21;
    machine.RunFor(5s);
    EXPECT_EQ(machine.Locate("21").y, machine.Locate("CAS Latency (tCL)").y);
}

// A question that shows what is in force asks its driver again and again for the value, as the monitor's readings do;
// a string has its value from its store only.
TEST_F(LiveValuesTest, QuestionThatShowsWhatIsInForceAsksItsDriver) {
    chipset.kind = 3;
    chipset.smn = {{0x50200, 1}, {0x50204, 0x10}};
    FormDriver driver;
    // Prompts are told apart by their numbers, so the driver's takes the number of the board's.
    uint16_t prompt = 0;
    while (prompt < kCasLatency) prompt = driver.Text(u"Latency");
    using namespace ifr;
    const auto question = [&](uint16_t id, uint16_t offset) {
        return Question{.id = id, .offset = offset, .flags = EFI_IFR_FLAG_CALLBACK, .prompt = prompt};
    };
    const Opcodes timings = {
        OneOf(question(1, 0), EFI_IFR_TYPE_NUM_SIZE_8,
              {Option(driver.Text(u"Auto"), EFI_IFR_TYPE_NUM_SIZE_8, 0, EFI_IFR_OPTION_DEFAULT)}),
        String(question(2, 2), 4),
    };
    const Opcodes formSet = driver.FormSet(
        u"Test Driver", {Form(1, driver.Text(u"First"), Ref(kFormMemoryTimings, driver.Text(u"Timings"))),
                         Form(kFormMemoryTimings, driver.Text(u"Timings"), timings)});
    machine.BeforeBootManager([&] { driver.Publish(formSet); });
    EnterSetup();
    Open({"Advanced", "Test Driver", "Timings"});
    const auto asked = [&](uint16_t id) {
        return std::ranges::count_if(driver.calls, [id](const FormDriver::Call& call) {
            return call.action == EFI_BROWSER_ACTION_CHANGING && call.questionId == id;
        });
    };
    // Opening the form may already have asked, so only the calls made during the seven seconds
    // count.
    const auto before = asked(1);
    machine.RunFor(7s);
    EXPECT_EQ(asked(1), before + 2);
    EXPECT_EQ(asked(2), 0);
}

// The low bytes are 0x10 and 0x12: kind 2 gives 18 for channel A and 16 for B. Kind 4 keeps the
// order, and the next byte, 0x26 and 0x27, gives 38 and 39.
TEST_F(LiveValuesTest, SecondKindHasItsChannelsTheOtherWayRound) {
    chipset.smn = {{0x50200, 1}, {0x50204, 0x2610}, {0x150200, 1}, {0x150204, 0x2712}};
    machine.PowerOn(Boot::BoardAndDriver);
    chipset.kind = 2;
    EXPECT_EQ(Timing(kCasLatency), Channels(u"   18", u"   16"));
    chipset.kind = 4;
    EXPECT_EQ(Timing(2013), Channels(u"   38", u"   39"));
}

TEST_F(LiveValuesTest, FirstKindReadsTheDramController) {
    chipset.kind = 1;
    // Both channels hold the same word at 0x2A0, yet A must show its low half, 0x45 or 69, and B
    // its high half, 0x123 or 291.
    chipset.dct[0] = {{0x40, 1}, {0x200, 11}, {0x94, 1 << 20}, {0x2A0, 0x0123'0045}};
    chipset.dct[1] = {{0x48, 1}, {0x200, 13}, {0x2A0, 0x0123'0045}};
    chipset.phy[0] = {{0x3041, 7}, {0x10041, 49}};
    chipset.phy[1] = {{0x3041, 2}, {0x10041, 1}};
    machine.PowerOn(Boot::BoardAndDriver);
    EXPECT_EQ(Timing(kCasLatency), Channels(u"   11", u"   13"));
    EXPECT_EQ(Timing(2053), Channels(u"    2", u"    1"));
    EXPECT_EQ(Timing(2019), Channels(u"   69", u"  291"));
    EXPECT_EQ(Timing(2055), Channels(u"   40", u"    0"));
    EXPECT_EQ(Timing(2059), Channels(u" 53.3", u"  480"));

    // Clearing this register blanks channel B alone; once the PHY stops answering, both texts are
    // empty instead of showing a stale or made-up number.
    chipset.dct[1][0x48] = 0;
    EXPECT_EQ(Timing(2055), Channels(u"   40", u""));
    chipset.phyAnswers = false;
    EXPECT_EQ(Timing(2055), Channels(u"", u""));
}

using GenericPlatformTest = SetupTest;

// Opens the timings and lets time pass, so that periodic refreshes would be caught writing too.
// Prompt 2007, a timing in the tests above, is no live value here.
TEST_F(GenericPlatformTest, NoChipsetRegisterIsWritten) {
    EnterSetup();
    Open({"Tuning", "Memory Timings"});
    machine.RunFor(5s);
    EXPECT_TRUE(machine.hardware.memoryWrites.empty());
    EXPECT_EQ(IsLiveValueQuestion(2007), std::nullopt);
    EXPECT_EQ(GetLiveValueText(1941, LIVE_REGULATOR), u"0.000V");
}

}  // namespace
