#include "engine/boot/boot_ui_services.h"
#include "engine/boot/options/boot_launch.h"
#include "engine/boot/options/boot_options.h"
#include "engine/core/setup_tables.h"
#include "platform/runtime/byte_writer.h"
#include "platform/runtime/command_variables.h"
#include "platform/uefi/private/form_ids.h"
#include "platform/uefi/private/pointer_device.h"
#include "tests/engine/boot/boot_test.h"
#include "tests/sim/devices/platform_devices.h"
#include "tests/sim/devices/post_devices.h"
#include "tests/sim/firmware/checksums.h"

namespace {

using BootFlowTest = BootTest;

TEST_F(BootFlowTest, CompletesTheOrderWaitsTenSecondsAndBootsTheFirstOption) {
    AddSystem(1);
    AddSystem(3, LOAD_OPTION_ACTIVE, sim::ToBytes("quiet"));
    SetBootOrder({3});
    machine.nvram.Delete(u"Timeout");
    const auto start = machine.Now();
    machine.PowerOn();

    EXPECT_EQ(machine.Variable<uint16_t>(u"Timeout"), 10);
    EXPECT_EQ(BootOrder(), Order({3, 1}));
    EXPECT_EQ(machine.Variable<uint16_t>(u"BootManager"), 2);
    EXPECT_EQ(WaitForBoot(), "System 3");
    EXPECT_NEAR((machine.Now() - start) / 1ms, 10'000, 300);
    EXPECT_EQ(machine.images.loadOptions.back(), sim::ToBytes("quiet"));
    EXPECT_EQ(machine.Variable<uint16_t>(u"BootCurrent"), 3);
}

// A stored time-out that cannot be read is waited as the default, and never overwritten with it.
TEST_F(BootFlowTest, AnUnreadableTimeoutWaitsTheDefaultAndStaysStored) {
    AddSystems({1});
    SetGlobal(u"Timeout", uint16_t{2});
    machine.nvram.FailReads(u"Timeout");
    const auto start = machine.Now();
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "System 1");
    EXPECT_NEAR((machine.Now() - start) / 1ms, 10'000, 300);
    machine.nvram.StopFailing();
    EXPECT_EQ(machine.Variable<uint16_t>(u"Timeout"), 2);
    EXPECT_EQ(machine.nvram.WritesTo(u"Timeout"), 0u);
}

TEST_F(BootFlowTest, TheLongestTimeoutWaitsForAKeyAndZeroDoesNotWait) {
    AddSystems({1});
    SetGlobal(u"Timeout", uint16_t{0xFFFF});
    machine.PowerOn();
    machine.Press(u'x');
    EXPECT_EQ(WaitForBoot(), "");

    SetGlobal(u"Timeout", uint16_t{0});
    machine.PowerOn();
    EXPECT_EQ(machine.Booted(), "System 1");
}

TEST_F(BootFlowTest, BootNextRunsOnceAndFindsItsDiskByThePartitionSignature) {
    AddSystems({1, 2});
    machine.Disk(1).files.Write(u"\\next.efi", machine.images.OperatingSystem("Next"));
    const Bytes partitionPath = machine.Disk(1).PartitionPath();
    const sim::ByteSpan partition = sim::NodesOf(sim::AsPath(partitionPath)).back();
    SetOption(1, u"Next", sim::Path({{partition.begin(), partition.end()}, sim::FileNode(u"\\next.efi")}));
    SetBootOrder({2, 1});
    SetGlobal(u"BootNext", uint16_t{1});
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "Next");
    EXPECT_FALSE(machine.HasVariable(u"BootNext"));

    machine.Disk(1).Unplug();
    SetGlobal(u"BootNext", uint16_t{1});
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "System 2");
    EXPECT_EQ(machine.log.Count(kMajorError, 0x03051002), 1u);
}

// The store sizes an option's data; the copy that is started must not halt the machine when memory is short.
TEST_F(BootFlowTest, AnOptionThatMemoryCannotCopyIsNotStarted) {
    AddSystem(1, LOAD_OPTION_ACTIVE, Bytes(size_t{1} << 20, 'a'));
    machine.PowerOn(Boot::BoardAndDriver);
    const EFI_STATUS status = machine.Call([this] {
        EnumerateBootOptions();
        machine.pool.FailLargerThan(64 * 1024);
        return LaunchBootOption(1, {});
    });
    EXPECT_EQ(status, EFI_OUT_OF_RESOURCES);
    EXPECT_FALSE(machine.IsHalted());
    EXPECT_TRUE(machine.images.started.empty());
    EXPECT_FALSE(machine.HasVariable(u"BootCurrent"));
}

TEST_F(BootFlowTest, AnOptionThatNamesOnlyAStickRunsItsRemovableMediaLoader) {
    machine.Stick().files.Write(EFI_REMOVABLE_MEDIA_FILE_NAME, machine.images.OperatingSystem("Installer"));
    SetOption(1, u"Stick", machine.Stick().PartitionPath());
    machine.PowerOn();
    EXPECT_EQ(BootOrder(), Order({1}));
    EXPECT_EQ(WaitForBoot(), "Installer");
}

TEST_F(BootFlowTest, FailedOptionsArePassedOverAndInactiveOnesLeftOutUntilSetupOpens) {
    AddSystems({1, 2, 3});
    AddSystem(2, 0);
    MakeLoaderFail(1);
    MakeLoaderFail(3);
    machine.PowerOn();
    ASSERT_TRUE(WaitForSetup());
    EXPECT_EQ(machine.images.started, Names({"Failing 1", "Failing 3"}));
    EXPECT_EQ(machine.log.Count(kMajorError, 0x03051003), 2u);
    EXPECT_EQ(machine.handles.TimesInstalled(FirstBootReturnedEventGuid), 1u);
    EXPECT_FALSE(machine.HasVariable(u"BootCurrent"));
}

TEST_F(BootFlowTest, ARefusedLoaderIsExplainedAndTheNextOptionRuns) {
    AddSystems({1, 2});
    size_t refusals = 0;
    for (const EFI_STATUS refusal : {EFI_SECURITY_VIOLATION, EFI_ACCESS_DENIED}) {
        machine.images.Refuse("System 1", refusal);
        machine.PowerOn();
        ASSERT_TRUE(machine.WaitFor("Secure Boot Violation"));
        EXPECT_TRUE(machine.Shows("Ok"));
        machine.Press(Key::Enter);
        EXPECT_EQ(WaitForBoot(), "System 2");
        EXPECT_EQ(machine.log.Count(kMajorError, 0x03051002), ++refusals);
    }
}

TEST_F(BootFlowTest, TheSetupKeysCountOnlyWithoutAModifier) {
    AddSystems({1});
    for (const Key key : {Key::Delete, Key::F2, Key(u'.')}) {
        machine.PowerOn();
        machine.Press(key);
        EXPECT_TRUE(WaitForSetup());
    }
    machine.PowerOn();
    machine.Press(Key::Delete.WithControl());
    EXPECT_EQ(WaitForBoot(), "System 1");
}

TEST_F(BootFlowTest, F8OpensTheBootMenu) {
    AddSystems({1, 2});
    SetQuietBoot(QUIET_BOOT_OFF);
    machine.PowerOn();
    machine.Press(Key::F8);
    EXPECT_EQ(machine.console.CountCalls("OutputString Entering Boot Menu..."), 1u);
    ASSERT_TRUE(machine.WaitFor("Please select boot device:"));
    machine.Press({Key::Down, Key::Enter});
    EXPECT_EQ(WaitForBoot(), "System 2");
    EXPECT_EQ(machine.Variable<uint32_t>(u"BbsPopupCalled"), 0x55AA55AAu);
}

// The menu lists the options in BootOrder's order, whatever their numbers. Esc boots the first of them and, should
// that return, the others in the same order.
TEST_F(BootFlowTest, TheBootMenuFollowsBootOrder) {
    AddSystems({1, 2, 3});
    SetBootOrder({3, 2, 1});
    MakeLoaderFail(3);
    machine.PowerOn();
    machine.Press(Key::F8);
    ASSERT_TRUE(machine.WaitFor("Please select boot device:"));
    machine.Settle();
    EXPECT_LT(machine.Locate("System 3").y, machine.Locate("System 2").y);
    EXPECT_LT(machine.Locate("System 2").y, machine.Locate("System 1").y);
    machine.Press(Key::Escape);
    EXPECT_EQ(WaitForBoot(), "System 2");
}

TEST_F(BootFlowTest, LeavingTheBootMenuDoesNotBootADisabledOption) {
    AddSystems({1, 2});
    AddSystem(1, 0);
    machine.PowerOn();
    machine.Press(Key::F8);
    ASSERT_TRUE(machine.WaitFor("Please select boot device:"));
    machine.Press(Key::Escape);
    EXPECT_EQ(WaitForBoot(), "System 2");
}

TEST_F(BootFlowTest, AHotKeyBootsItsOptionUntilTheOptionChanges) {
    constexpr uint32_t kOneKey = 1u << 30, kThreeKeys = 3u << 30;
    AddSystems({2, 1});
    const auto assign = [&](uint32_t keyData) {
        ByteWriter key;
        key.U32(keyData).U32(sim::Crc32(machine.VariableBytes(u"Boot0001"))).U16(1).U16(SCAN_F9).U16(0);
        machine.nvram.Set(u"Key0001", EFI_GLOBAL_VARIABLE, key.Take());
    };
    const auto bootWithF9 = [&] {
        machine.PowerOn();
        machine.Press(Key::F9);
        return WaitForBoot();
    };
    assign(kOneKey);
    EXPECT_EQ(bootWithF9(), "System 1");
    AddSystem(1, LOAD_OPTION_ACTIVE, sim::ToBytes("changed"));
    EXPECT_EQ(bootWithF9(), "System 2");
    assign(kThreeKeys);
    EXPECT_EQ(bootWithF9(), "System 2");
}

// Another tool may spell the digits of an option or of a hot key in lower case.
TEST_F(BootFlowTest, OptionsAndHotKeysNamedInLowerCaseBoot) {
    AddSystems({1, 10});
    sim::Variable option = *machine.nvram.Find(u"Boot000A");
    machine.nvram.Delete(u"Boot000A");
    machine.nvram.Set(u"Boot000a", EFI_GLOBAL_VARIABLE, option.data);
    ByteWriter key;
    key.U32(1u << 30).U32(sim::Crc32(option.data)).U16(10).U16(SCAN_F9).U16(0);
    machine.nvram.Set(u"Key000b", EFI_GLOBAL_VARIABLE, key.Take());

    machine.PowerOn();
    EXPECT_EQ(BootOrder(), Order({1, 10}));
    machine.Press(Key::F8);
    ASSERT_TRUE(machine.WaitFor("System 10"));
    machine.Press({Key::Down, Key::Enter});
    EXPECT_EQ(WaitForBoot(), "System 10");

    machine.PowerOn();
    machine.Press(Key::F9);
    EXPECT_EQ(WaitForBoot(), "System 10");
}

// The platform's own boot reads one option, yet a hot key still calls it off.
TEST_F(BootFlowTest, AHotKeyCallsOffThePlatformsOwnBoot) {
    AddSystems({1, 2});
    ByteWriter key;
    key.U32(1u << 30).U32(sim::Crc32(machine.VariableBytes(u"Boot0002"))).U16(2).U16(SCAN_F9).U16(0);
    machine.nvram.Set(u"Key0001", EFI_GLOBAL_VARIABLE, key.Take());
    machine.PowerOn(Boot::BoardAndDriver);
    WriteBootFlow(BOOT_FLOW_PLATFORM_BOOT);
    machine.Press(Key::F9);
    EXPECT_EQ(machine.Call(RunBootFlow), EFI_UNSUPPORTED);
    EXPECT_TRUE(machine.Booted().empty());
}

TEST_F(BootFlowTest, TheOperatingSystemCanAskForSetup) {
    AddSystems({1});
    SetGlobal(u"OsIndications", uint64_t{5});
    machine.PowerOn();
    EXPECT_TRUE(InSetup());
    EXPECT_EQ(machine.Variable<uint64_t>(u"OsIndications"), 4u);
    EXPECT_EQ(ReadBootFlow(), BOOT_FLOW_FIRMWARE_UI);
    EXPECT_EQ(PageAt(gStartPage)->formId, kFormMain);
}

// The operating system can write only variables with runtime access; firmware writes these without.
TEST_F(BootFlowTest, CommandsPlantedByTheOperatingSystemAreDeletedUnheeded) {
    AddSystems({1});
    const auto plantAll = [&] {
        for (const CommandVariable& variable : CommandVariables()) {
            const bool isBootFlow = variable.vendor == &BootFlowGuid || variable.vendor == &TpmBootFlowGuid;
            machine.nvram.Delete(variable.name, *variable.vendor);
            machine.nvram.Set(variable.name, *variable.vendor, Bytes{isBootFlow ? uint8_t{4} : uint8_t{1}, 0, 0, 0},
                              kVariableNvBsRt);
        }
    };
    plantAll();
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "System 1");
    for (const CommandVariable& variable : CommandVariables()) {
        const sim::Variable* left = machine.nvram.Find(variable.name, *variable.vendor);
        EXPECT_TRUE(!left || left->attributes == variable.attributes) << sim::ToUtf8(variable.name);
    }

    // A boot flow that forbids setup does not swallow the setup key nor the system's own request for setup.
    plantAll();
    machine.PowerOn();
    machine.Press(Key::Delete);
    EXPECT_TRUE(WaitForSetup());
    plantAll();
    SetGlobal(u"OsIndications", uint64_t{1});
    machine.PowerOn();
    EXPECT_TRUE(InSetup());
    machine.Press(Key::F10);
    machine.Press(Key::Enter);
    EXPECT_EQ(WaitForBoot(), "System 1");
}

TEST_F(BootFlowTest, WithoutOptionsAndWithoutFallbackToSetupItWaitsForAKey) {
    RequestBootFlow(BOOT_FLOW_NO_SETUP);
    machine.PowerOn();
    EXPECT_TRUE(machine.Shows("No option to boot to."));
    machine.Press(u'x');
    EXPECT_FALSE(InSetup());
    machine.Press(Key::Delete);
    EXPECT_TRUE(WaitForSetup());
}

TEST_F(BootFlowTest, AUserWithNothingToBootIsToldAndAKeyTriesAgain) {
    AddSystems({1});
    MakeLoaderFail(1);
    SetPasswords(u"user", u"admin");
    machine.PowerOn();
    machine.Type("user\n");
    ASSERT_TRUE(machine.WaitFor("No option to boot to."));
    EXPECT_EQ(machine.images.started, Names({"Failing 1"}));
    machine.Press(u'x');
    ASSERT_TRUE(machine.RunUntil([&] { return machine.images.started.size() == 2; }, 30s));
    EXPECT_FALSE(InSetup());
}

// The machine is to stay in setup, but on a page that it does not have: it waits for the user, however short the
// time-out.
TEST_F(BootFlowTest, AMachineThatMustStayInSetupWaitsForASetupKey) {
    AddSystems({1});
    SetGlobal(u"Timeout", uint16_t{0});
    RequestBootFlow(BOOT_FLOW_ERROR);
    machine.PowerOn();
    machine.RunFor(20s);
    EXPECT_FALSE(InSetup());
    machine.Press(Key::Delete);
    EXPECT_TRUE(WaitForSetup());
}

TEST_F(BootFlowTest, AMachineThatMustStayInSetupButCannotOpenItSaysSo) {
    AddSystems({1});
    RequestBootFlow(BOOT_FLOW_ERROR);
    machine.BeforeBootManager([&] { machine.handles.Remove(PointerDeviceProtocol::kGuid); });
    machine.PowerOn();
    machine.Press(Key::Delete);
    EXPECT_TRUE(machine.Shows("setup cannot be opened"));
    machine.Press(u'x');
    EXPECT_EQ(machine.handles.TimesInstalled(SetupExitedEventGuid), 2u);
    EXPECT_EQ(WaitForBoot(), "");
}

TEST_F(BootFlowTest, ThePlatformsOwnBootReadsOneOptionAndGetsControlBack) {
    sim::SystemHooks hooks(machine);
    hooks.launchStatus = EFI_DEVICE_ERROR;
    AddSystems({1, 2});
    SetBootOrder({2});
    machine.PowerOn(Boot::BoardAndDriver);
    WriteBootFlow(BOOT_FLOW_PLATFORM_BOOT);

    EXPECT_EQ(machine.Call(RunBootFlow), EFI_DEVICE_ERROR);
    EXPECT_EQ(hooks.calls, Names({"BeforeBoot", "Launch"}));
    EXPECT_EQ(BootOrder(), Order({2}));
    EXPECT_EQ(ReadBootFlow(), BOOT_FLOW_NORMAL);

    // The boot manager tries again the ordinary way, here without ever having installed Console Control.
    machine.Start(RunBootFlow);
    EXPECT_EQ(WaitForBoot(), "System 2");
}

TEST_F(BootFlowTest, ANestedCallOnlyOpensSetupAndNotForTheUser) {
    AddSystems({1});
    machine.Disk().files.Write(LoaderName(1), machine.images.Define("Caller", [&](auto...) {
        EXPECT_EQ(RunBootFlow(), EFI_UNSUPPORTED);
        EXPECT_EQ(gBootFlowNesting, 1u);
        return EFI_SUCCESS;
    }));
    AddSystem(2);
    SetPasswords(u"user", u"admin");
    machine.PowerOn();
    machine.Type("user\n");
    EXPECT_EQ(WaitForBoot(), "System 2");
    EXPECT_EQ(machine.images.started, Names({"Caller", "System 2"}));

    SetPasswords(u"admin", u"admin");
    machine.PowerOn();
    machine.Type("admin\n");
    EXPECT_TRUE(WaitForSetup());
    EXPECT_EQ(gBootFlowNesting, 2u);
}

TEST_F(BootFlowTest, APostErrorCanLeadToSetup) {
    sim::PostError error(machine);
    AddSystems({1});
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "System 1");

    error.wantsSetup = true;
    machine.SetVariable(u"CMOSfailflag", CmosFailFlagGuid, std::array<uint8_t, 2>{1, 1});
    machine.PowerOn();
    EXPECT_TRUE(InSetup());
    EXPECT_EQ(error.acknowledged, 2);
    EXPECT_EQ(machine.VariableBytes(u"CMOSfailflag"), Bytes({1, 0}));
}

TEST_F(BootFlowTest, EverySearchForAFileStartsAtTheFirstVolume) {
    machine.Disk(0).files.Write(u"\\first.efi", machine.images.Returning("First"));
    machine.Stick().files.Write(u"\\last.efi", machine.images.Returning("Last"));
    machine.PowerOn(Boot::BoardAndDriver);
    EXPECT_EQ(LaunchFilePath(u"\\last.efi"), EFI_SUCCESS);
    EXPECT_EQ(LaunchFilePath(u"\\first.efi"), EFI_SUCCESS);
    EXPECT_EQ(LaunchFilePath(u"\\none.efi"), EFI_NOT_FOUND);
    EXPECT_EQ(machine.images.started, Names({"Last", "First"}));
}

}  // namespace
