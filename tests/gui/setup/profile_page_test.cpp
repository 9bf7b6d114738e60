/*
 * Tests the page that saves board profiles to a USB stick and loads them back, on the simulated
 * machine. All but the last test start the page directly with ExchangeProfile as its callback,
 * which hands out gOwner.toSave and records what it receives in gOwner.loaded, so both ends of a
 * transfer can be compared with the stick's files. Files that a test wants listed are written
 * before Launch, and the helpers that press and click come after it. The last test opens the page
 * from the Tools menu instead and checks the stored setup.
 */
#include "engine/core/graphical_setup.h"
#include "engine/core/hii_strings.h"
#include "engine/core/setup_tables.h"
#include "gui/setup/forms/form_pages.h"
#include "gui/setup/forms/question_values.h"
#include "gui/setup/items/page_display.h"
#include "platform/build_settings.h"
#include "platform/uefi/private/form_ids.h"
#include "tests/gui/setup/page_boxes.h"
#include "tests/gui/setup/setup_test.h"
#include "tests/sim/screen_text.h"

namespace {

using Operation = sim::FileSystem::Operation;

// One message covers three causes in RefusedSavesLeaveTheDriveAsItWas: a folder in the name, an
// error from the owner and a failed write.
constexpr char kNotSaved[] = "O.C. Profile failed to save the profile.";

// The driver that owns the profile format.
struct {
    // Handed out by address and not copied, so it must not change while the page may still read
    // it.
    sim::Bytes toSave;
    // Gets an entry for each load, even one that result then refuses, so an empty list proves that
    // the page never reached the callback.
    std::vector<sim::Bytes> loaded;
    int64_t result;
} gOwner;

// Size and data are inputs for a load but outputs for a save: with toSave {1, 2, 3} the page gets
// a size of 3. Any mode other than OC_PROFILE_LOAD counts as a save.
int64_t ExchangeProfile(size_t mode, size_t* size, void** data) {
    if (mode == OC_PROFILE_LOAD) {
        gOwner.loaded.emplace_back(static_cast<uint8_t*>(*data), static_cast<uint8_t*>(*data) + *size);
    } else {
        *size = gOwner.toSave.size();
        *data = gOwner.toSave.data();
    }
    return gOwner.result;
}

class ProfilePageTest : public SetupTest {
protected:
    // gOwner is global and outlives the fixture, so a result or loaded bytes of the test before
    // would otherwise leak into the next.
    ProfilePageTest() { gOwner = {{1, 2, 3}, {}, OC_PROFILE_OK}; }

    // The page runs on the machine while the test goes on, and status is written only once the
    // page has returned.
    void Launch() {
        EnterSetup();
        machine.Start([this] { status = LaunchOcProfilePage(ExchangeProfile); });
    }

    // F2 asks for the name of a profile, F2 with Control for that of the settings' text file: "a"
    // gives a.CMO or a_setting.txt. The line break confirms the name.
    void Save(const std::string& name, Key key = Key::F2) {
        machine.Press(key);
        machine.Type(name + "\n");
    }

    void Load(std::string_view file) { Open({file, "Yes"}); }

    // A wrong message is noted without ending the test, and the box is closed either way, as it
    // would otherwise take the next input.
    void Acknowledge(std::string_view message) {
        EXPECT_TRUE(machine.Shows(message));
        machine.Click("Ok");
    }

    sim::FileSystem& Files() { return machine.Stick().files; }

    EFI_STATUS status = EFI_NOT_STARTED;
};

// The page's boxes, each within its parent; the lists are as high as their lines, up to 300, the texts as their own.
constexpr PlacedBox kProfilePageBoxes[] = {
    {0xAB000, 0, 0, 1024, 768},        {0xAB001, 0, 0, 1024, 768},        {0xAB003, 19, 15, 67, 14},
    {0xAB004, 105, 14, 360, 19},       {0xAB005, 47, 108, 17, 17},        {0xAB00D, 90, 230, 230, 180},
    {0xAB00E, 320, 230, 230, 660},     {0xAB00F, 0, 0, 180, kFits},       {0xAB010, 0, 0, 660, kFits},
    {0xAB011, 40, 585, 940, 105},      {0xAB012, 4, 5, 26, 26},           {0xAB015, 860, 30, 120, 35},
    {0xAB016, 0, 0, 120, 35},          {0xAB002, 47, 70, kFits, kFits},   {0xAB006, 69, 110, kFits, kFits},
    {0xAB007, 105, 135, kFits, kFits}, {0xAB008, 365, 135, kFits, kFits}, {0xAB009, 818, 135, kFits, kFits},
    {0xAB00A, 47, 175, kFits, kFits},  {0xAB00B, 80, 206, kFits, kFits},  {0xAB00C, 315, 206, kFits, kFits},
    {0xAB013, 35, 9, kFits, kFits},    {0xAB014, 35, 34, kFits, kFits},
};

TEST_F(ProfilePageTest, PageStandsWhereItsTableSays) {
    Launch();
    // Fatal, since the boxes of a page that did not open would only bury the cause.
    ASSERT_TRUE(machine.Shows("Folder"));
    ExpectShownPageBoxes(machine, WithBoardLogo(kProfilePageBoxes, 0xAB003));
    if (const char* folder = std::getenv("SCREENSHOTS")) machine.Screenshot(std::string(folder) + "/profile-page.png");
}

TEST_F(ProfilePageTest, EveryTextFitsItsBoxInEachLanguage) {
    ExpectWholeTextsEverywhere(
        machine, [](const TextCase&) {},
        [this](const TextCase& at) {
            machine.Start([this] { status = LaunchOcProfilePage(ExchangeProfile); });
            ASSERT_TRUE(machine.Shows(kBoardName)) << at.where;
        });
}

TEST_F(ProfilePageTest, SavedBytesReplaceTheFileAndComeBackWhenItIsLoaded) {
    // Longer than the 3 bytes saved over it, so a save that left the old tail in place would not
    // compare equal.
    Files().Write(u"\\a.CMO", sim::Bytes(100, 9));
    Launch();
    Save("a");
    Acknowledge("BIOS settings saved: fs2:\\a.CMO");
    EXPECT_EQ(Files().Read(u"\\a.CMO"), gOwner.toSave);
    // Declined, so the callback must not run; the single entry expected in loaded below checks
    // that too.
    Open({"a.CMO", "No"});
    Load("a.CMO");
    Acknowledge("BIOS settings loaded successfully!");
    EXPECT_EQ(gOwner.loaded, std::vector<sim::Bytes>{gOwner.toSave});

    // Escape asks before it leaves, and "No" keeps the page running; status is set only after
    // "Exit" and "Yes".
    machine.Press(Key::Escape);
    machine.Click("No");
    EXPECT_FALSE(machine.Finished());
    Open({"Exit", "Yes"});
    EXPECT_EQ(status, EFI_SUCCESS);
    EXPECT_TRUE(machine.Shows("Hardware Monitor"));
}

TEST_F(ProfilePageTest, EveryFailedLoadSaysWhy) {
    Files().Write(u"\\old\\b.cmo", {7});
    Launch();
    machine.Click("old");
    for (const auto& [result, message] : {std::pair{-1, "(File has been damaged)"},
                                          {-2, "(File is not for this platform)"},
                                          {-3, "(File is not for this CPU family)"},
                                          {5, "O.C. Profile failed to load the profile."}}) {
        gOwner.result = result;
        Load("b.cmo");
        Acknowledge(message);
    }
    // The four loads above each recorded their bytes. The result is still 5, so a callback reached
    // by mistake would also bring a different message.
    gOwner.loaded.clear();
    Files().Fail(Operation::Read);
    Load("b.cmo");
    Acknowledge("O.C. Profile failed to read the profile.");
    EXPECT_TRUE(gOwner.loaded.empty());
}

TEST_F(ProfilePageTest, PathsLongerThanThePageHoldsAreRefused) {
    // "fs2:\" and the folder take 176 characters of the 349.
    const std::u16string folder(170, u'a'), file = std::u16string(176, u'c') + u".cmo";
    // The path of the file comes to 176 + 180 = 356 characters and that of the inner folder to 176
    // + 175 = 351, both past the limit, while the folder that holds them fits.
    Files().Write(u"\\" + folder + u"\\" + file, {7});
    Files().Write(u"\\" + folder + u"\\" + std::u16string(175, u'b') + u"\\d.cmo", {8});
    Launch();
    // The rows show the long names cut in the middle.
    machine.Click("aaaaaaaaaa");
    machine.Click("bbbbbbbbbb");
    Acknowledge("The path of this folder is too long.");
    EXPECT_TRUE(machine.Shows("cccccccccc")) << "the folder too deep stays closed";
    // The file is listed and can be chosen although its path is too long; it is turned down before
    // the callback sees any bytes.
    Load("cccccccccc");
    Acknowledge("O.C. Profile failed to read the profile.");
    EXPECT_TRUE(gOwner.loaded.empty());
}

TEST_F(ProfilePageTest, RefusedSavesLeaveTheDriveAsItWas) {
    Files().Write(u"\\old\\a.CMO", {8});
    Files().Write(u"\\a.CMO", {9});
    Launch();
    Save("");
    Save("old\\a");
    Acknowledge(kNotSaved);
    Files().readOnly = true;
    Save("a");
    Acknowledge("USB flash drive with NTFS format is not supported.");
    Files().readOnly = false;
    // The owner's error has to be noticed before the old a.CMO is touched, whose {9} is checked
    // below.
    gOwner.result = -1;
    Save("a");
    Acknowledge(kNotSaved);
    Files().Fail(Operation::Write);
    Save("a", Key::F2.WithControl());
    Acknowledge(kNotSaved);

    // The two files written at the start; a partly written a_setting.txt would make it three.
    EXPECT_EQ(Files().List().size(), 2u);
    EXPECT_EQ(Files().Read(u"\\old\\a.CMO"), sim::Bytes{8});
    EXPECT_EQ(Files().Read(u"\\a.CMO"), sim::Bytes{9});
    EXPECT_EQ(Files().OpenHandles(), 0u);
}

TEST_F(ProfilePageTest, SettingsFileListsEveryVisibleSetting) {
    // Far longer than the new list, so the check of the last characters fails if any of the old
    // text is left.
    Files().Write(u"\\a_setting.txt", sim::Bytes(100'000, 'x'));
    Launch();
    machine.rtc.Set(2024, 5, 17, 10, 3, 0);
    Save("a", Key::F2.WithControl());
    Acknowledge("BIOS settings saved: fs2:\\a_setting.txt");

    const sim::Bytes file = *Files().Read(u"\\a_setting.txt");
    const std::u16string_view text(reinterpret_cast<const char16_t*>(file.data()), file.size() / 2);
    // The last digit of the seconds is left open, as the clock runs on between setting it and
    // saving.
    EXPECT_TRUE(text.starts_with(u"\uFEFF[2024/05/17 10:03:0"));
    EXPECT_TRUE(text.ends_with(u"]\r\n"));
    for (const char16_t* line : {u"\r\nVirtualization [Enabled]\r\n", u"\r\nMemory Frequency [Auto]\r\n",
                                 u"\r\nSerial Port Address [3f8]\r\n", u"\r\nPOST Delay Time [10]\r\n"}) {
        EXPECT_NE(text.find(line), text.npos) << sim::ToUtf8(line) << sim::ToUtf8(text);
    }
    EXPECT_EQ(text.find(u"Devices at Fast Boot"), text.npos);
    EXPECT_EQ(text.find(u"Boot Option"), text.npos);
}

TEST_F(ProfilePageTest, LongSettingIsCutLikeTheChangeSummary) {
    constexpr size_t kLongestLine = 99;
    // Of the 120 characters 99 must be left, followed at once by the line break, so the value is
    // cut away too.
    const std::u16string prompt(120, u'p');
    Launch();
    machine.Call([&] {
        for (const CONTROL_INFO* control : PageControls(FindPageByKey(kFormTools)->pageIndex)) {
            if (GetPromptText(*control) != u"Asset Tag") continue;
            SetHiiStringAllLanguages(control->hiiHandle, control->prompt, prompt);
        }
    });
    Save("a", Key::F2.WithControl());
    const sim::Bytes file = *Files().Read(u"\\a_setting.txt");
    const std::u16string text(reinterpret_cast<const char16_t*>(file.data()), file.size() / 2);
    EXPECT_NE(text.find(u"\r\n" + prompt.substr(0, kLongestLine) + u"\r\n"), text.npos) << sim::ToUtf8(text);
}

TEST_F(ProfilePageTest, ScreenshotLeavesThePageWorkingAndOtherHotKeysDoNothing) {
    machine.AddStick();
    Launch();
    machine.Press({Key::F12, Key::Enter, Key::Enter, Key::F6, Key::F10});
    // Switches from the first stick to the added one, so the save has to land on Stick(1).
    machine.Click("fs1:\\ [USB");
    Save("a");
    EXPECT_EQ(machine.Stick(1).files.Read(u"\\a.CMO"), gOwner.toSave);
}

TEST_F(ProfilePageTest, NeedsAUsbDrive) {
    machine.Stick().Unplug();
    Launch();
    Acknowledge("Unable to launch O.C. Profile");
    EXPECT_EQ(status, EFI_INVALID_PARAMETER);
}

TEST_F(ProfilePageTest, BoardsProfileRestoresChangedSettings) {
    EnterSetup();
    Open({"Boot"});
    Toggle("Fast Boot");
    Open({"Tools", "O.C. Profile"});
    Save("fast");

    // The change was never saved to the board, so Fast Boot is back at Disabled here and only the
    // profile can enable it.
    EnterSetup();
    Open({"Tools", "O.C. Profile"});
    Load("fast.CMO");
    Open({"Ok", "Exit", "Yes"});
    machine.Press(Key::F10);
    Acknowledge("Fast Boot [Disabled]->[Enabled]");
    EXPECT_EQ(StoredSetup().fastBoot, 1);
}

}  // namespace
