// Entering and leaving the graphical setup, its screen modes, its language and its boot menus.
#include "engine/boot/boot_ui_services.h"
#include "gui/setup/popups/boot_menu_popup.h"
#include "gui/toolkit/application.h"
#include "platform/uefi/private/hosted_window.h"
#include "platform/uefi/private/pointer_device.h"
#include "platform/uefi/protocols/graphics_output.h"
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
    // Three disks, of which the first is disabled.
    PostBootMenuTest() {
        machine.AddDisk("Third").files.Write(u"\\EFI\\BOOT\\BOOTX64.EFI", machine.images.OperatingSystem("Disk 3"));
        machine.PowerOn();
        machine.nvram.Find(u"Boot0001")->data[0] = 0;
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

TEST_F(PostBootMenuTest, EscapeBootsTheFirstEnabledEntry) {
    machine.Press({Key::Down, Key::Escape});
    EXPECT_EQ(WaitForBoot(), "Disk 2");
}

TEST_F(PostBootMenuTest, EnterSetupBootsNothing) {
    machine.Click("Enter Setup");
    ASSERT_TRUE(machine.WaitFor("BIOS Information"));
    EXPECT_TRUE(machine.images.started.empty());

    machine.Call(OpenBootMenuPage);
    machine.Press({Key::Down, Key::Enter});
    EXPECT_EQ(machine.Booted(), "Disk 3");
}

// A green input pad of 300 x 100 at (200, 600).
struct InputPad : HostedWindowProtocol {
    InputPad() : HostedWindowProtocol{} {
        Start = Stop = [](auto*) { return EFI_SUCCESS; };
        Show = [](auto* self) { return self->Visible = true, EFI_SUCCESS; };
        Hide = [](auto* self) { return self->Visible = false, EFI_SUCCESS; };
        SetInputMode = [](auto* self, auto mode) { return Of(self).mode = mode, EFI_SUCCESS; };
        GetSize = [](auto*, auto* width, auto* height) { return *width = 300, *height = 100, EFI_SUCCESS; };
        GetPosition = [](auto*, auto, auto* y, auto* x) { return *x = 200, *y = 600, EFI_SUCCESS; };
        SetPointerDevice = [](auto* self, auto* table) { return Of(self).pointer = table, EFI_SUCCESS; };
        SetGraphicsOutput = [](auto* self, auto* table, auto) { return Of(self).graphics = table, EFI_SUCCESS; };
        GetFrame = [](auto*, void* pixels) {
            std::fill_n(static_cast<uint32_t*>(pixels), 300 * 100, 0xFF00FF00);
            return EFI_SUCCESS;
        };
    }
    static InputPad& Of(HostedWindowProtocol* self) { return *static_cast<InputPad*>(self); }

    HOSTED_INPUT_MODE mode = HOSTED_INPUT_NONE;
    PointerDeviceProtocol* pointer = nullptr;
    EFI_GRAPHICS_OUTPUT_PROTOCOL* graphics = nullptr;
};

TEST_F(SessionTest, InputPadOpensWithAFieldAndDrawsOnlyInsideItsWindow) {
    static InputPad pad;
    machine.BeforeDriver([&] { machine.handles.Install<HostedWindowProtocol>(&pad); });
    EnterSetup();
    Open({"Tools"});
    machine.Click({600, machine.Locate("Asset Tag").y});
    EXPECT_EQ(pad.mode, HOSTED_INPUT_TEXT);
    EXPECT_EQ(machine.display.Pixel(250, 650), 0x00FF00u);

    machine.MoveTo({200, 680});
    EXPECT_EQ(pad.pointer, nullptr);
    machine.MoveTo({201, 680});
    EXPECT_NE(pad.pointer, nullptr);

    std::vector<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> red(20 * 20, {0, 0, 255, 255});
    machine.Call([&] { pad.graphics->Blt(pad.graphics, red.data(), EfiBltBufferToVideo, 0, 0, 490, 690, 20, 20, 0); });
    machine.Settle();
    EXPECT_EQ(machine.display.Pixel(495, 695), 0xFF0000u);
    EXPECT_EQ(machine.display.Pixel(485, 695), 0x00FF00u);
    EXPECT_NE(machine.display.Pixel(505, 695), 0xFF0000u);

    machine.Press(Key::Enter);
    EXPECT_FALSE(pad.Visible);
    EXPECT_NE(machine.display.Pixel(250, 650), 0x00FF00u);
}

}  // namespace
