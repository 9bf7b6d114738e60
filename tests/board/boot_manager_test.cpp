#include "platform/runtime/load_option.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/protocols/console_control.h"
#include "tests/sim/firmware/device_paths.h"
#include "tests/sim/machine.h"

namespace {

using Order = std::vector<uint16_t>;

Order BootOrder() { return ReadVariableAsArray<uint16_t>(u"BootOrder", EFI_GLOBAL_VARIABLE).value_or(Order()); }

TEST_F(MachineTest, BootOptionsFollowTheDrivesAndKeepTheUsersOrder) {
    machine.PowerOn();
    EXPECT_EQ(BootOrder(), Order({1, 2}));

    machine.SetVariable(u"BootOrder", EFI_GLOBAL_VARIABLE, std::array<uint16_t, 2>{2, 1});
    machine.Stick().files.Write(EFI_REMOVABLE_MEDIA_FILE_NAME, machine.images.OperatingSystem("Stick"));
    machine.PowerOn();
    EXPECT_EQ(BootOrder(), Order({2, 1, 3}));

    machine.Disk(1).Unplug();
    machine.PowerOn();
    EXPECT_EQ(BootOrder(), Order({1, 3}));
    EXPECT_EQ(ListLoadOptionNumbers(u"Boot"), Order({1, 3}));
}

// An option that could not be listed, or read for want of memory, would look missing: its drive would get a second
// one, and an option of the board's that it stands beside could be taken for orphaned.
TEST_F(MachineTest, BootOptionsAreLeftAloneWhenAnyCannotBeListedOrRead) {
    // The long name cannot be listed; the long description is read whole, but its copy is refused.
    constexpr size_t kLongText = 20000, kLargestBlock = 48 * 1024;
    enum class Failure { kList, kRead, kDescriptionCopy };
    for (const Failure failure : {Failure::kList, Failure::kRead, Failure::kDescriptionCopy}) {
        SCOPED_TRACE(static_cast<int>(failure));
        machine.Disk(1).Plug();
        machine.PowerOn();
        ASSERT_EQ(BootOrder(), Order({1, 2}));
        const sim::Bytes first = machine.VariableBytes(u"Boot0001");
        switch (failure) {
        case Failure::kList: machine.nvram.Set(std::u16string(kLongText, u'n'), EFI_GLOBAL_VARIABLE, {1}); break;
        case Failure::kRead: machine.nvram.FailReads(u"Boot0001", EFI_OUT_OF_RESOURCES); break;
        case Failure::kDescriptionCopy: {
            LoadOption option = *ParseLoadOption(first).option;
            option.description.assign(kLongText, u'd');
            machine.nvram.Set(u"Boot0001", EFI_GLOBAL_VARIABLE, SerializeLoadOption(option), kVariableNvBsRt);
            break;
        }
        }
        machine.Disk(1).Unplug();
        if (failure == Failure::kDescriptionCopy) {
            machine.pool.FailLargerThan(kLargestBlock);
            machine.pool.FailSize((kLongText + 1) * sizeof(char16_t));
        } else {
            machine.pool.FailLargerThan(kLongText * sizeof(char16_t));
        }
        machine.PowerOn();
        ASSERT_FALSE(machine.IsHalted());
        machine.pool.StopFailing();
        machine.nvram.StopFailing();
        EXPECT_EQ(BootOrder(), Order({1, 2}));
        EXPECT_TRUE(machine.HasVariable(u"Boot0002"));
        EXPECT_FALSE(machine.HasVariable(u"Boot0003"));
        machine.nvram.Delete(std::u16string(kLongText, u'n'), EFI_GLOBAL_VARIABLE);
        machine.nvram.Set(u"Boot0001", EFI_GLOBAL_VARIABLE, first, kVariableNvBsRt);
    }
}

// An order that could not be read is not an empty one: taken for one, it would lose the user's entries to the new
// drive's option.
TEST_F(MachineTest, NoDriveGetsAnOptionWhileTheOrderCannotBeRead) {
    for (const EFI_STATUS failure : {EFI_DEVICE_ERROR, EFI_OUT_OF_RESOURCES}) {
        SCOPED_TRACE(failure);
        machine.PowerOn();
        machine.SetVariable(u"BootOrder", EFI_GLOBAL_VARIABLE, std::array<uint16_t, 2>{2, 1});
        machine.Stick().files.Write(EFI_REMOVABLE_MEDIA_FILE_NAME, machine.images.OperatingSystem("Stick"));
        machine.nvram.FailReads(u"BootOrder", failure);
        machine.PowerOn();
        ASSERT_FALSE(machine.IsHalted());
        machine.nvram.StopFailing();
        EXPECT_EQ(BootOrder(), Order({2, 1}));
        EXPECT_FALSE(machine.HasVariable(u"Boot0003"));

        machine.PowerOn();
        EXPECT_EQ(BootOrder(), Order({2, 1, 3}));
        machine.Stick().files.Remove(EFI_REMOVABLE_MEDIA_FILE_NAME);
    }
}

// Another tool may spell an option's name in small letters; a new option must not take its number.
TEST_F(MachineTest, ANewOptionTakesNoNumberOfAnOptionNamedInSmallLetters) {
    const sim::Bytes path = sim::Path({sim::VendorNode("0E6B4C2A-51D3-4F87-9A2E-7C1D3B5F8A60"_guid)});
    machine.nvram.Set(u"boot0001", EFI_GLOBAL_VARIABLE, SerializeLoadOption({LOAD_OPTION_ACTIVE, u"Other", path, {}}));
    machine.PowerOn();
    EXPECT_FALSE(machine.HasVariable(u"Boot0001"));
    EXPECT_TRUE(machine.HasVariable(u"Boot0002"));
    EXPECT_TRUE(machine.HasVariable(u"Boot0003"));
    EXPECT_TRUE(machine.HasVariable(u"boot0001"));
}

TEST_F(MachineTest, ALoaderGetsNoMarkOfTheBoardsButAnotherToolsDataWhole) {
    const auto boot = [&] { return machine.RunUntil([&] { return !machine.Booted().empty(); }, 30s); };
    machine.PowerOn();
    ASSERT_TRUE(boot());
    ASSERT_EQ(machine.images.loadOptions.size(), 1);
    EXPECT_EQ(machine.images.loadOptions.back(), sim::Bytes{});

    const sim::Bytes stored = machine.VariableBytes(u"Boot0001", EFI_GLOBAL_VARIABLE);
    LoadOption option = *ParseLoadOption(stored).option;
    const sim::Bytes commandLine = sim::ToBytes("root=/dev/vda1 quiet");
    option.data = commandLine;
    machine.nvram.Set(u"Boot0001", EFI_GLOBAL_VARIABLE, SerializeLoadOption(option), kVariableNvBsRt);
    machine.PowerOn();
    ASSERT_TRUE(boot());
    EXPECT_EQ(machine.images.loadOptions.back(), commandLine);
    EXPECT_EQ(BootOrder(), Order({1, 2}));
}

TEST_F(MachineTest, ALockedConsoleGivesNoKeyUntilItsPasswordIsTyped) {
    machine.PowerOn();
    auto* console = LocateProtocol<EFI_CONSOLE_CONTROL_PROTOCOL>();
    console->LockStdIn(console, u"pw");
    const auto typeAndRead = [&](std::u16string_view keys) {
        for (const char16_t key : keys) machine.keyboard.Queue(key);
        EFI_INPUT_KEY key{};
        gST->ConIn->ReadKeyStroke(gST->ConIn, &key);
        return key.UnicodeChar;
    };
    EXPECT_EQ(typeAndRead(u"pwx\ra\r"), 0);
    EXPECT_EQ(typeAndRead(u"pw\rb"), u'b');
}

}  // namespace
