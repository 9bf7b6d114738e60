// Entering and leaving the graphical setup, its screen modes, its language and its boot menus.
#include "engine/boot/boot_ui_services.h"
#include "engine/core/graphical_setup.h"
#include "engine/core/hii_strings.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/popups/boot_menu_popup.h"
#include "gui/setup/string_printf.h"
#include "gui/toolkit/application.h"
#include "gui/toolkit/event_manager.h"
#include "gui/toolkit/view.h"
#include "platform/uefi/private/pointer_device.h"
#include "resources/string_ids.h"
#include "tests/gui/setup/setup_test.h"

namespace {

class SessionTest : public SetupTest {
protected:
    std::string WaitForBoot() {
        EXPECT_TRUE(machine.RunUntil([&] { return !machine.Booted().empty(); })) << machine.ScreenText();
        return machine.Booted();
    }
};

TEST_F(SessionTest, WithoutAPointerTheBootGoesOn) {
    machine.BeforeDriver([&] { machine.handles.Remove(PointerDeviceProtocol::kGuid); });
    machine.PowerOn();
    machine.Press(Key::Delete);
    EXPECT_EQ(WaitForBoot(), "Disk 1");
    machine.Call([] { EXPECT_EQ(SendFormGui(), EFI_NOT_FOUND); });
}

// A device that reports twice as far as it was asked to.
PointerDeviceProtocol gWidePointer;
EFI_STATUS (*gBoardPosition)(PointerDeviceProtocol*, uint32_t*, uint32_t*, uint32_t*);

TEST_F(SessionTest, APointerThatLeavesItsRangeStaysOnTheScreen) {
    machine.BeforeDriver([&] {
        gWidePointer = *LocateProtocol<PointerDeviceProtocol>();
        gBoardPosition = gWidePointer.GetPosition;
        gWidePointer.GetPosition = [](PointerDeviceProtocol* self, uint32_t* x, uint32_t* y, uint32_t* z) {
            const EFI_STATUS status = gBoardPosition(self, x, y, z);
            *x *= 2, *y *= 2;
            return status;
        };
        machine.handles.Remove(PointerDeviceProtocol::kGuid);
        machine.handles.Install<PointerDeviceProtocol>(&gWidePointer);
    });
    EnterSetup();
    const CEventManager& events = CEventManager::Instance();
    machine.MoveTo({300, 200});
    EXPECT_EQ(std::pair(events.pointerX, events.pointerY), std::pair(600, 400));
    machine.MoveTo({900, 700});
    EXPECT_EQ(std::pair(events.pointerX, events.pointerY), std::pair(1023, 767));
}

TEST_F(SessionTest, PagesAreScaledToTheOnlyMode) {
    machine.display.modes = {{1920, 1080}};
    machine.display.startMode = 0;
    EnterSetup();
    EXPECT_EQ(gGuiScaleX, 1.875f);
    EXPECT_EQ(gGuiScaleY, 1.40625f);

    machine.Call(OpenBootMenuPage);
    const sim::ShownText title = sim::FindGraphicalText("Boot Menu").value();
    EXPECT_EQ(title.left, 480);
    EXPECT_EQ(title.top, 336);
    EXPECT_EQ(title.right - title.left, 960);
    const GUI_ITEM* list = FindItem(gShownPage->Root(), [](const GUI_ITEM& item) { return item.focusable; });
    EXPECT_EQ(list->parent->view->GetHeight(), 478);
}

TEST_F(SessionTest, ComputedStringIsStoredOrItsFailureReported) {
    EnterSetup();
    machine.Call([] {
        EXPECT_EQ(SetStringPrintf(gSetupHiiHandle, STR_BOOT_MENU_TITLE, u"%d drives", 3), EFI_SUCCESS);
        EXPECT_EQ(SetupText(STR_BOOT_MENU_TITLE), u"3 drives");
        EXPECT_TRUE(EFI_ERROR(SetStringPrintf(gSetupHiiHandle, 0xFFF0, u"%d drives", 3)));
    });
}

TEST_F(SessionTest, SecondEntryBuildsThePagesAgainAndAsksForNoPassword) {
    EnterSetup();
    Open({"Security", "Administrator Password"});
    machine.Type("secret\nsecret\n\n");
    SaveAndReset();

    // With nothing to boot, the boot flow comes back to setup.
    machine.images.Refuse({}, EFI_LOAD_ERROR);
    bool textBoxInBetween = false;
    machine.Press(Key::Delete);
    ASSERT_TRUE(machine.WaitFor("Password"));
    machine.Type("secret\n");
    ASSERT_TRUE(machine.WaitFor("BIOS Information"));
    EXPECT_NE(gBootUiServices.ShowMessageBox, ShowMessageBox);
    machine.nvram.beforeWrite = [&](std::u16string_view name) {
        if (name == u"BootCurrent") textBoxInBetween = gBootUiServices.ShowMessageBox == ShowMessageBox;
        return EFI_SUCCESS;
    };
    Open({"Boot"});
    Toggle("Fast Boot");
    machine.Press({Key::Escape, Key::Enter});

    ASSERT_TRUE(machine.WaitFor("BIOS Information")) << machine.ScreenText();
    machine.nvram.StopFailing();
    EXPECT_TRUE(textBoxInBetween);
    Open({"Boot"});
    EXPECT_FALSE(machine.Shows("Devices at Fast Boot"));
}

class PostBootMenuTest : public SessionTest {
protected:
    // Five disks, of which the second and the fourth are disabled.
    PostBootMenuTest() {
        for (const int disk : {3, 4, 5}) {
            const std::string name = "Disk " + std::to_string(disk);
            machine.AddDisk(name).files.Write(u"\\EFI\\BOOT\\BOOTX64.EFI", machine.images.OperatingSystem(name));
        }
        machine.PowerOn();
        for (const char16_t* option : {u"Boot0002", u"Boot0004"}) machine.nvram.Find(option)->data[0] = 0;
        machine.PowerOn();
        machine.Press(Key::F8);
        EXPECT_TRUE(machine.WaitFor("Please select boot device:"));
        machine.Settle();
    }
};

TEST_F(PostBootMenuTest, LinesSkipTheDisabledEntries) {
    machine.Press({Key::Down, Key::Enter});
    EXPECT_EQ(WaitForBoot(), "Disk 3");
}

TEST_F(PostBootMenuTest, EscapeBootsTheFirstEntry) {
    machine.Press({Key::Down, Key::Escape});
    EXPECT_EQ(WaitForBoot(), "Disk 1");
}

TEST_F(PostBootMenuTest, EnterSetupBootsNothing) {
    machine.Click("Enter Setup");
    ASSERT_TRUE(machine.WaitFor("BIOS Information"));
    EXPECT_TRUE(machine.images.started.empty());

    machine.Call(OpenBootMenuPage);
    machine.Press({Key::Down, Key::Enter});
    EXPECT_EQ(machine.Booted(), "Disk 3");
}

}  // namespace
