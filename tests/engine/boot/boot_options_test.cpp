#include "engine/boot/options/bbs_table.h"
#include "engine/boot/options/boot_launch.h"
#include "engine/boot/options/boot_menu.h"
#include "engine/boot/options/boot_paths.h"
#include "engine/boot/options/drive_names.h"
#include "engine/boot/options/legacy_groups.h"
#include "engine/boot/options/order_save.h"
#include "engine/boot/post/bgrt.h"
#include "engine/core/save.h"
#include "engine/textui/order_values.h"
#include "platform/uefi/private/boot_variables.h"
#include "platform/uefi/private/variable_indexes.h"
#include "tests/engine/boot/boot_test.h"
#include "tests/sim/devices/legacy_bios.h"

namespace {

constexpr uint16_t kOff = 0xFFFF;

class BootOptionsTest : public BootTest {
protected:
    static void Choose(uint32_t variable, size_t offset, uint16_t value) {
        ASSERT_EQ(WriteQuestionValue(variable, offset, sizeof(value), &value), EFI_SUCCESS);
    }
    static Order EditedOrder() { return OrderEntries(GetCachedVariable(kBootOrderVariable)); }
    uint32_t AttributesOf(uint16_t number) {
        return ByteReader(machine.VariableBytes(BootOptionVariableName(number))).U32();
    }
    bool Save() { return machine.Call(SaveBootDriverOrder); }
};

TEST(OrderValueTest, EveryEnabledOptionStaysListedOnceAheadOfTheDisabledPositions) {
    const struct {
        Order before;
        size_t position;
        uint16_t entry;
        Order after;
    } cases[] = {
        {{1, 2, 3, kOff}, 0, kOff, {2, 3, kOff, kOff}},
        {{1, 2, kOff, kOff}, 2, 1, {2, 1, kOff, kOff}},
        {{1, kOff, kOff}, 2, 3, {1, 3, kOff}},
        {{1, 2, 3}, 0, 3, {3, 2, 1}},
        {{1, 2, kOff}, 0, 3, {3, 2, kOff}},
        {{1, 2}, 2, kOff, {1, 2}},
    };
    for (auto [order, position, entry, after] : cases) {
        ChangeOrderEntry(order, position, entry, kOff);
        EXPECT_EQ(order, after);
    }
}

TEST_F(BootOptionsTest, ForeignAndMalformedVariablesAreNoOptions) {
    AddSystems({1, 2, 3, 0xFFFF});
    machine.nvram.Set(u"Boot0001", DisabledDevsGuid, machine.VariableBytes(u"Boot0001"));
    machine.nvram.Find(u"Boot0002")->data.resize(10);
    machine.nvram.Find(u"Boot0003")->data[5] = 0x7F;
    machine.PowerOn();
    EXPECT_EQ(BootOrder(), Order({1, 0xFFFF}));
    EXPECT_EQ(gBootOptions.size(), 2u);
    EXPECT_EQ(gDisabledOrderMarker, 0xFFFE);
}

TEST_F(BootOptionsTest, AnEditedOrderIsSavedWithItsDisabledOptionsLast) {
    AddSystems({1, 2, 3});
    EnterSetup();
    Choose(kBootOrderVariable, 0, kOff);
    EXPECT_EQ(EditedOrder(), Order({2, 3, kOff}));
    Choose(kBootOrderVariable, 0, 3);
    EXPECT_EQ(EditedOrder(), Order({3, 2, kOff}));
    Choose(kBootOrderVariable, 4, 1);
    EXPECT_EQ(EditedOrder(), Order({3, 2, 1}));
    Choose(kBootOrderVariable, 0, kOff);
    EXPECT_EQ(GetBootMenuEntryName(0, /*inOrder=*/true)->substr(0, 8), u"System 2");
    EXPECT_TRUE(IsBootMenuEntryDisabled(2, /*inOrder=*/true, /*checkOrder=*/true));

    machine.SetVariable(u"SetUpdateCountVar", SetUpdateCountVarGuid, uint32_t{41});
    EXPECT_TRUE(Save());
    EXPECT_EQ(BootOrder(), Order({2, 1, 3}));
    EXPECT_EQ(std::tuple(AttributesOf(1), AttributesOf(2), AttributesOf(3)), std::tuple(1u, 1u, 0u));
    EXPECT_EQ(machine.Variable<uint32_t>(u"SetUpdateCountVar"), 42u);
    EXPECT_EQ(machine.handles.TimesInstalled(BootOrderChangedEventGuid), 1u);

    machine.nvram.FailWrites(u"BootOrder");
    Choose(kBootOrderVariable, 0, 1);
    EXPECT_FALSE(Save());
}

// Without a whole list of the store the tables hold what the orders name: the machine boots and the user may reorder
// them, and an option that the order does not name is neither lost nor dropped.
TEST_F(BootOptionsTest, AStoreThatCannotBeListedLeavesTheOrdersAlone) {
    constexpr size_t kNameLength = 200;
    AddSystems({3, 1, 10});
    AddSystem(2);
    // Found only in a list of the store.
    machine.nvram.Set(u"boot000a", EFI_GLOBAL_VARIABLE, machine.VariableBytes(u"Boot000A"));
    machine.nvram.Delete(u"Boot000A", EFI_GLOBAL_VARIABLE);
    machine.nvram.Set(std::u16string(kNameLength, u'n'), EFI_GLOBAL_VARIABLE, {1});
    // The name buffer, grown for the long name.
    machine.pool.FailSize((kNameLength + 2) * sizeof(char16_t));
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "System 3");
    EXPECT_EQ(BootOrder(), Order({3, 1, 10}));

    EnterSetup();
    EXPECT_EQ(gBootOptions.size(), 2u);
    Choose(kBootOrderVariable, 0, 1);
    EXPECT_TRUE(Save());
    EXPECT_EQ(BootOrder(), Order({1, 3, 10}));
    EXPECT_TRUE(machine.HasVariable(u"Boot0002"));

    machine.pool.StopFailing();
    machine.PowerOn();
    EXPECT_EQ(BootOrder(), Order({1, 3, 10, 2}));
}

// Taken for an empty order, an order that could not be read would be rebuilt from the table at power-on.
TEST_F(BootOptionsTest, AnOrderThatCannotBeReadIsNotRewritten) {
    for (const EFI_STATUS failure : {EFI_DEVICE_ERROR, EFI_OUT_OF_RESOURCES}) {
        SCOPED_TRACE(failure);
        AddSystems({3, 1, 10});
        AddSystem(2);
        machine.nvram.FailReads(u"BootOrder", failure);
        EnterSetup();
        EXPECT_EQ(gBootOptions.size(), 4u);
        machine.nvram.StopFailing();
        EXPECT_EQ(BootOrder(), Order({3, 1, 10}));

        machine.PowerOn();
        EXPECT_EQ(WaitForBoot(), "System 3");
        EXPECT_EQ(BootOrder(), Order({3, 1, 10, 2}));
    }
}

// A table without the whole store saves the options that it lacks from the stored order; without that order the save
// fails rather than drop them.
TEST_F(BootOptionsTest, AnOrderSavedFromAPartialTableNeedsTheStoredOrder) {
    constexpr size_t kNameLength = 200;
    AddSystems({3, 1, 10});
    machine.nvram.Set(u"boot000a", EFI_GLOBAL_VARIABLE, machine.VariableBytes(u"Boot000A"));
    machine.nvram.Delete(u"Boot000A", EFI_GLOBAL_VARIABLE);
    machine.nvram.Set(std::u16string(kNameLength, u'n'), EFI_GLOBAL_VARIABLE, {1});
    machine.pool.FailSize((kNameLength + 2) * sizeof(char16_t));
    EnterSetup();
    ASSERT_EQ(gBootOptions.size(), 2u);
    Choose(kBootOrderVariable, 0, 1);
    machine.nvram.FailReads(u"BootOrder");
    EXPECT_FALSE(Save());
    machine.nvram.StopFailing();
    EXPECT_EQ(BootOrder(), Order({3, 1, 10}));
    EXPECT_TRUE(Save());
    EXPECT_EQ(BootOrder(), Order({1, 3, 10}));
}

// An option that cannot be read, or whose copy memory refuses, is left out of this boot, and stays stored and in its
// place.
TEST_F(BootOptionsTest, AnOptionThatCannotBeReadOrCopiedIsSkippedAndKept) {
    // Sizes that no other block of the boot has, or reaches. The description is read whole, but its copy is refused.
    constexpr size_t kOddDataSize = 4099, kLongDescription = 20000, kLargestBlock = 48 * 1024;
    enum class Failure { kRead, kDataCopy, kDescriptionCopy };
    for (const Failure failure : {Failure::kRead, Failure::kDataCopy, Failure::kDescriptionCopy}) {
        SCOPED_TRACE(static_cast<int>(failure));
        AddSystems({3, 2, 1});
        if (failure == Failure::kDescriptionCopy) {
            SetOption(2, std::u16string(kLongDescription, u'd'), machine.Disk().FilePath(LoaderName(2)));
        } else {
            AddSystem(2, LOAD_OPTION_ACTIVE, Bytes(kOddDataSize, 0x5A));
        }
        const Bytes stored = machine.VariableBytes(u"Boot0002");
        switch (failure) {
        case Failure::kRead: machine.nvram.FailReads(u"Boot0002"); break;
        case Failure::kDataCopy: machine.pool.FailSize(kOddDataSize); break;
        case Failure::kDescriptionCopy:
            machine.pool.FailLargerThan(kLargestBlock);
            machine.pool.FailSize((kLongDescription + 1) * sizeof(char16_t));
            break;
        }
        machine.PowerOn();
        ASSERT_FALSE(machine.IsHalted());
        EXPECT_EQ(WaitForBoot(), "System 3");
        EXPECT_EQ(FindBootOption(2), nullptr);
        EXPECT_NE(FindBootOption(1), nullptr);
        machine.pool.StopFailing();
        machine.nvram.StopFailing();
        EXPECT_EQ(BootOrder(), Order({3, 2, 1}));
        EXPECT_EQ(machine.VariableBytes(u"Boot0002"), stored);

        machine.PowerOn();
        EXPECT_EQ(WaitForBoot(), "System 3");
        EXPECT_NE(FindBootOption(2), nullptr);
        EXPECT_EQ(BootOrder(), Order({3, 2, 1}));
    }
}

// An option that this boot could not read keeps its place when setup saves an order in which the user moved nothing.
TEST_F(BootOptionsTest, AnOptionThatCouldNotBeReadKeepsItsPlaceInASavedOrder) {
    AddSystems({1, 2, 3});
    machine.nvram.FailReads(u"Boot0001");
    EnterSetup();
    machine.nvram.StopFailing();
    EXPECT_TRUE(Save());
    EXPECT_EQ(BootOrder(), Order({1, 2, 3}));
    Choose(kBootOrderVariable, 0, 3);
    EXPECT_TRUE(Save());
    EXPECT_EQ(BootOrder(), Order({1, 3, 2}));
}

// An option disabled in setup whose variable cannot be read at the save stays active, and the save says so.
TEST_F(BootOptionsTest, AnOptionThatCannotBeReadAtTheSaveFailsIt) {
    AddSystems({1, 2});
    EnterSetup();
    Choose(kBootOrderVariable, 0, kOff);
    machine.nvram.FailReads(u"Boot0001");
    EXPECT_FALSE(Save());
    machine.nvram.StopFailing();
    EXPECT_EQ(AttributesOf(1), LOAD_OPTION_ACTIVE);
    EXPECT_TRUE(Save());
    EXPECT_EQ(AttributesOf(1), 0u);
}

TEST_F(BootOptionsTest, DisablingAHiddenOptionLeavesNoMarkerInTheOrder) {
    AddSystems({1, 2});
    AddSystem(1, LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN);
    EnterSetup();
    Choose(kBootOrderVariable, 0, kOff);
    EXPECT_TRUE(Save());
    EXPECT_EQ(BootOrder(), Order({2, 1}));
}

TEST_F(BootOptionsTest, ADeletedOptionComesBackOnDiscardAndGoesForGoodOnSave) {
    AddSystems({1, 2});
    EnterSetup();
    const auto deleteFirst = [&] {
        machine.Start([] { DeleteBootOption(1); });
        EXPECT_TRUE(machine.Shows("Boot Option Deleted Successfully"));
        machine.Press(Key::Enter);
        EXPECT_EQ(EditedOrder(), Order({2}));
    };
    deleteFirst();
    machine.Call([] { DiscardChanges(false); });
    EXPECT_TRUE(Save());
    EXPECT_EQ(BootOrder(), Order({1, 2}));
    EXPECT_TRUE(machine.HasVariable(u"Boot0001"));

    deleteFirst();
    EXPECT_TRUE(Save());
    EXPECT_EQ(BootOrder(), Order({2}));
    EXPECT_FALSE(machine.HasVariable(u"Boot0001"));
}

TEST_F(BootOptionsTest, NamesSayWhereTheDriveIs) {
    AddSystem(1);
    const Bytes partitionPath = machine.Disk(1).PartitionPath();
    const sim::ByteSpan partition = sim::NodesOf(sim::AsPath(partitionPath)).back();
    SetOption(2, u"There", sim::Path({{partition.begin(), partition.end()}, sim::FileNode(u"\\a.efi")}));
    SetOption(3, u"Gone", sim::Path({sim::PartitionNode(1, 2, 3, BootFlowGuid), sim::FileNode(u"\\a.efi")}));
    EnterSetup();
    EXPECT_EQ(sim::ToUtf8(FindBootOption(1)->name), "System 1 (476940MB) ");
    EXPECT_EQ(sim::ToUtf8(FindBootOption(2)->name).substr(0, 16), "There (SATA6G_2:");
    EXPECT_EQ(sim::ToUtf8(FindBootOption(3)->name), "Gone (Drive not present)");

    const std::string german = "de-DE";
    machine.nvram.Set(u"PlatformLang", EFI_GLOBAL_VARIABLE, sim::Bytes(german.begin(), german.end() + 1));
    EnterSetup();
    EXPECT_EQ(sim::ToUtf8(FindBootOption(3)->name), "Gone (Laufwerk nicht vorhanden)");
}

TEST_F(BootOptionsTest, AnIdeDriveHasAPortOnlyWhereItsControllerHasOne) {
    constexpr uint8_t kIdeDevice = 0x1F, kFirstFunction = 2, kSecondFunction = 5;
    const struct {
        uint8_t function, channel, device;
        uint16_t port;
    } cases[] = {
        {kFirstFunction, 1, 1, 3},
        {kSecondFunction, 1, 0, 5},
        {kSecondFunction, 0, 1, kNoSataPort},
        {kSecondFunction, 1, 1, kNoSataPort},
    };
    std::vector<sim::Drive*> disks;
    for (const auto& drive : cases) {
        sim::Drive& disk = machine.AddDisk("IDE", drive.channel + 2 * drive.device);
        disk.controllerPath = sim::Path({sim::PciRootNode(), sim::PciNode(kIdeDevice, drive.function)});
        disk.ideMode = true;
        disks.push_back(&disk);
    }
    machine.PowerOn();
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(SataPortOfDisk(disks[i]->handle), cases[i].port) << i;
}

TEST_F(BootOptionsTest, APathIsShownWithItsFileAndWithinBounds) {
    const auto text = [](const std::u16string& file) {
        const Bytes path = sim::Path({sim::PciRootNode(), sim::PciNode(0x1D, 2), sim::UsbNode(3), sim::FileNode(file)});
        return sim::ToUtf8(DevicePathToText(sim::AsPath(path)));
    };
    EXPECT_EQ(text(u"boot.efi"), "PCI(1D|2)\\USB(3,0)\\boot.efi");
    EXPECT_EQ(text(std::u16string(2000, u'x')).size(), 511u);
}

TEST_F(BootOptionsTest, TheTextMenusChooseAnEntry) {
    AddSystems({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    machine.PowerOn();
    machine.Start([] {
        BuildBootNowList();
        TextBootPopup();
    });
    EXPECT_TRUE(machine.Shows("BBS MENU"));
    EXPECT_FALSE(machine.Shows("System 9"));
    machine.Press(Key::Down, 8);
    EXPECT_TRUE(machine.Shows("System 9"));
    machine.Press(Key::Enter);
    EXPECT_EQ(gBootNowChoice, 8);

    machine.Start([] { CallHook(HOOK_SHOW_BOOT_POPUP); });
    EXPECT_TRUE(machine.Shows("Enter Setup"));
    machine.Press({Key::Down, Key::Enter});
    EXPECT_EQ(gBootNowChoice, 1);

    // The list is as long as the count that it reads back.
    machine.nvram.Delete(u"BootNowCount", BootNowCountGuid);
    machine.nvram.beforeWrite = [](auto name) { return name == u"BootNowCount" ? EFI_DEVICE_ERROR : EFI_SUCCESS; };
    machine.Call(BuildBootNowList);
    EXPECT_EQ(gBootNowList.size(), 2u);
}

// Both text menus list the entries in the boot order and choose the entry of the line; Esc leaves the first listed.
TEST_F(BootOptionsTest, TheTextMenusListTheBootOrder) {
    AddSystems({1, 2, 3});
    SetBootOrder({3, 1, 2});
    machine.PowerOn();
    // The name, without the size that follows it.
    const auto chosen = [&] {
        const std::string name =
            sim::ToUtf8(machine.Call([] { return GetBootMenuEntryName(gBootNowChoice, false); }).value_or(u""));
        return name.substr(0, name.find(" ("));
    };
    machine.Start([] {
        BuildBootNowList();
        TextBootPopup();
    });
    const std::string shown = machine.ScreenText();
    ASSERT_NE(shown.find("System 2"), std::string::npos) << shown;
    EXPECT_LT(shown.find("System 3"), shown.find("System 1"));
    EXPECT_LT(shown.find("System 1"), shown.find("System 2"));
    machine.Press({Key::Down, Key::Enter});
    EXPECT_EQ(chosen(), "System 1");

    machine.Start([] { TextBootPopup(); });
    machine.Press(Key::Escape);
    EXPECT_EQ(chosen(), "System 3");

    machine.Start([] { CallHook(HOOK_SHOW_BOOT_POPUP); });
    EXPECT_TRUE(machine.Shows("Enter Setup"));
    machine.Press({Key::Down, Key::Down, Key::Enter});
    EXPECT_EQ(chosen(), "System 2");
}

class LegacyBootTest : public BootOptionsTest {
protected:
    LegacyBootTest() {
        bios.AddDevice(BBS_HARDDISK, "First", &machine.Disk(0));
        bios.AddDevice(BBS_HARDDISK, "Second", &machine.Disk(1));
        bios.AddDevice(BBS_HARDDISK, "", &machine.Stick());
        AddSystems({1, 2});
        SetOption(1, u"Hard Drive", sim::LegacyBios::OptionPath(BBS_HARDDISK));
    }

    static Bytes Disks(const Order& devices) { return sim::LegacyBios::Group(BBS_HARDDISK, devices); }
    void SetGroups(const Bytes& image) { machine.nvram.Set(u"LegacyDevOrder", LegacyDevOrderGuid, image); }
    Bytes StoredGroups() { return machine.VariableBytes(u"LegacyDevOrder"); }
    Order PrioritiesAtBoot() {
        return machine.RunUntil([&] { return !bios.boots.empty(); }, 30s) ? bios.boots.front() : Order();
    }

    sim::LegacyBios bios{machine};
};

TEST_F(LegacyBootTest, ANetworkDeviceIsNamedByItsAddressInHexadecimal) {
    machine.PowerOn();
    MAC_ADDR_DEVICE_PATH mac{.MacAddress = {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}}};
    const sim::Bytes node(reinterpret_cast<const uint8_t*>(&mac.MacAddress),
                          reinterpret_cast<const uint8_t*>(&mac + 1));
    EFI_HANDLE card = machine.handles.InstallPath(sim::Path(
        {sim::PciRootNode(), sim::PciNode(0x19, 0), sim::PathNode(MESSAGING_DEVICE_PATH, MSG_MAC_ADDR_DP, node)}));
    BBS_TABLE entries[] = {{}, {.DeviceType = BBS_EMBED_NETWORK, .DeviceHandle = card}};
    EXPECT_EQ(sim::ToUtf8(LegacyDeviceName({entries, {}}, 1)), "Mac: 001A2B3C4D5E Embedded Network");
}

TEST_F(LegacyBootTest, ADisabledDeviceGoesLastAndIsBarred) {
    SetGroups(Disks({0xFF02, 1, 3}));
    machine.nvram.Set(u"DisabledDevs", DisabledDevsGuid, machine.Disk(1).DevicePath(), kVariableNvBs);
    machine.PowerOn();
    EXPECT_EQ(StoredGroups(), Disks({1, 3, 0xFF02}));
    EXPECT_EQ(CountBootMenuEntries(), 4u);
    EXPECT_EQ(sim::ToUtf8(*GetBootMenuEntryName(1, false)),
              sim::Printf("USB %d HDD  (7680MB)  ", machine.Stick().port));
    EXPECT_EQ(PrioritiesAtBoot(), Order({BBS_IGNORE_ENTRY, 0, BBS_DO_NOT_BOOT_FROM, 1}));
    EXPECT_EQ(machine.tables.FindAcpi("BGRT"), nullptr);

    machine.nvram.Delete(u"DisabledDevs");
    machine.PowerOn();
    EXPECT_EQ(StoredGroups(), Disks({1, 3, 2}));
}

// Without the list of disabled devices a disabled device is not known to be enabled again.
TEST_F(LegacyBootTest, ADisabledDeviceStaysSoWhenItsListCannotBeRead) {
    SetGroups(Disks({1, 3, 0xFF02}));
    machine.nvram.Set(u"DisabledDevs", DisabledDevsGuid, machine.Disk(1).DevicePath(), kVariableNvBs);
    machine.nvram.FailReads(u"DisabledDevs");
    machine.PowerOn();
    machine.nvram.StopFailing();
    EXPECT_EQ(StoredGroups(), Disks({1, 3, 0xFF02}));
}

TEST_F(LegacyBootTest, EveryMemberGetsATryBeforeTheNextOption) {
    SetGroups(Disks({1, 2}));
    bios.bootStatus = EFI_DEVICE_ERROR;
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "System 2");
    EXPECT_EQ(bios.boots.size(), 2u);
}

TEST_F(LegacyBootTest, TheBootOverridePutsItsDeviceFirst) {
    SetGroups(Disks({1, 2, 3}));
    machine.PowerOn();
    EXPECT_EQ(LaunchBootMenuEntry(4), EFI_OUT_OF_RESOURCES);
    machine.Start([] { LaunchBootMenuEntry(1); });
    EXPECT_EQ(PrioritiesAtBoot(), Order({BBS_IGNORE_ENTRY, 1, 0, 2}));
}

TEST_F(LegacyBootTest, AnEditedGroupIsSavedWithItsDisabledDevices) {
    SetGroups(Disks({1, 2, 3}));
    EnterSetup();
    SelectLegacyGroup(0);
    Choose(kLegacyOrderVariable, LEGACY_DEV_ORDER_GROUP::kHeaderSize, kOff);
    EXPECT_EQ(GetBootOptionName(*FindBootOption(1)).substr(0, 6), u"Second");
    EXPECT_TRUE(Save());
    EXPECT_EQ(StoredGroups(), Disks({2, 3, 0xFF01}));
    EXPECT_EQ(machine.VariableBytes(u"DisabledDevs"), machine.Disk(0).DevicePath());

    // Groups that do not fit are left out, and others hear of the difference all the same.
    VARIABLE_CACHE_ENTRY& edited = gVariableCache[kLegacyOrderVariable];
    const size_t announced = machine.handles.TimesInstalled(BootOrderChangedEventGuid);
    SyncLegacyDevOrder(edited, Disks({2}));
    EXPECT_EQ(GetCachedVariable(kLegacyOrderVariable), Disks({2, 3, kOff}));
    EXPECT_EQ(machine.handles.TimesInstalled(BootOrderChangedEventGuid), announced + 1);
    SyncLegacyDevOrder(edited, Disks({3, 2, 1}));
    EXPECT_EQ(GetCachedVariable(kLegacyOrderVariable), Disks({3, 2, 1}));
}

// The groups are placed by the stored order: without it the edited groups cannot be saved, and the save says so.
TEST_F(LegacyBootTest, GroupsAreNotSavedWithoutTheStoredOrder) {
    SetGroups(Disks({1, 2, 3}));
    EnterSetup();
    SelectLegacyGroup(0);
    Choose(kLegacyOrderVariable, LEGACY_DEV_ORDER_GROUP::kHeaderSize, kOff);
    machine.nvram.FailReads(u"BootOrder");
    EXPECT_FALSE(Save());
    machine.nvram.StopFailing();
    EXPECT_EQ(StoredGroups(), Disks({1, 2, 3}));
    EXPECT_TRUE(Save());
    EXPECT_EQ(StoredGroups(), Disks({2, 3, 0xFF01}));
}

// A boot order that could not be written may still name an option that is gone; the groups after it are kept.
TEST_F(LegacyBootTest, GroupsAreSavedPastAnOrderNumberWithoutAnOption) {
    SetGroups(Disks({1, 2, 3}));
    EnterSetup();
    SelectLegacyGroup(0);
    Choose(kLegacyOrderVariable, LEGACY_DEV_ORDER_GROUP::kHeaderSize, kOff);
    Bytes order = machine.VariableBytes(u"BootOrder");
    order.insert(order.begin(), {0x77, 0});
    machine.nvram.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, order);
    machine.nvram.FailWrites(u"BootOrder");
    EXPECT_FALSE(Save());
    EXPECT_EQ(StoredGroups(), Disks({2, 3, 0xFF01}));
}

// An option that cannot be read at one power-on is only out of this boot's table: neither the order nor the groups
// lose it, and the legacy option that was read still boots with its devices.
TEST_F(LegacyBootTest, AnOptionThatCannotBeReadLeavesTheOrderAndTheGroups) {
    for (const char16_t* unreadable : {u"Boot0003", u"Boot0001"}) {
        SCOPED_TRACE(sim::ToUtf8(unreadable));
        AddSystem(3);
        SetBootOrder({1, 2, 3});
        SetGroups(Disks({1, 2, 3}));
        machine.PowerOn();
        ASSERT_EQ(BootOrder(), Order({1, 2, 3}));
        const Bytes groups = StoredGroups();

        machine.nvram.FailReads(unreadable);
        machine.PowerOn();
        if (std::u16string_view(unreadable) == u"Boot0003") {
            EXPECT_EQ(PrioritiesAtBoot(), Order({BBS_IGNORE_ENTRY, 0, 1, 2}));
        }
        machine.nvram.StopFailing();
        EXPECT_EQ(BootOrder(), Order({1, 2, 3}));
        EXPECT_EQ(StoredGroups(), groups);
    }
}

// A legacy option that could not be read keeps its group, and its disabled devices, when the others' are saved.
TEST_F(LegacyBootTest, AnOptionThatCannotBeReadKeepsItsGroupWhenTheOthersAreSaved) {
    bios.AddDevice(BBS_CDROM, "Optical");
    sim::Drive& secondOptical = machine.AddStick("Second Optical");
    bios.AddDevice(BBS_CDROM, "Second Optical", &secondOptical);
    SetOption(3, u"CD/DVD", sim::LegacyBios::OptionPath(BBS_CDROM));
    SetBootOrder({3, 1, 2});
    const Bytes optical = sim::LegacyBios::Group(BBS_CDROM, {4, 0xFF05});
    const auto joined = [&optical](const Bytes& disks) {
        Bytes groups = optical;
        groups.insert(groups.end(), disks.begin(), disks.end());
        return groups;
    };
    SetGroups(joined(Disks({1, 2, 3})));
    machine.nvram.Set(u"DisabledDevs", DisabledDevsGuid, secondOptical.DevicePath(), kVariableNvBs);
    machine.PowerOn();
    ASSERT_EQ(StoredGroups(), joined(Disks({1, 2, 3})));

    machine.nvram.FailReads(u"Boot0003");
    EnterSetup();
    machine.nvram.StopFailing();
    SelectLegacyGroup(0);
    Choose(kLegacyOrderVariable, optical.size() + LEGACY_DEV_ORDER_GROUP::kHeaderSize, kOff);
    EXPECT_TRUE(Save());
    EXPECT_EQ(StoredGroups(), joined(Disks({2, 3, 0xFF01})));
    Bytes disabled = machine.Disk(0).DevicePath();
    const Bytes keptDisabled = secondOptical.DevicePath();
    disabled.insert(disabled.end(), keptDisabled.begin(), keptDisabled.end());
    EXPECT_EQ(machine.VariableBytes(u"DisabledDevs"), disabled);

    machine.PowerOn();
    EXPECT_EQ(StoredGroups(), joined(Disks({2, 3, 0xFF01})));
}

TEST_F(LegacyBootTest, DamagedGroupsAreNotFollowed) {
    Bytes tooLong = Disks({1, 2, 3});
    tooLong[4] += 2;
    SetGroups(tooLong);
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "System 2");
    EXPECT_EQ(StoredGroups(), tooLong);

    SetGroups(Disks({200, 1}));
    machine.PowerOn();
    EXPECT_EQ(PrioritiesAtBoot()[1], 0);

    SetGroups(sim::LegacyBios::Group(BBS_CDROM, {1}));
    machine.PowerOn();
    EXPECT_EQ(BootOrder(), Order({2}));
}

}  // namespace
