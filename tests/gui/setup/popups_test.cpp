// The popups that other drivers can ask for, and those of the frame.
#include <algorithm>
#include <functional>
#include <tuple>

#include "engine/boot/boot_ui_services.h"
#include "engine/core/hii_strings.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/popups/boot_menu_popup.h"
#include "gui/setup/popups/change_list.h"
#include "gui/setup/popups/edit_box_popup.h"
#include "gui/setup/session/exit_actions.h"
#include "platform/uefi/private/boot_flow.h"
#include "platform/uefi/private/password_record.h"
#include "resources/string_ids.h"
#include "tests/gui/setup/page_boxes.h"
#include "tests/gui/setup/setup_test.h"

namespace {

// Setup is entered in the constructor, so a test body starts with setup on the screen, and
// fixtures derived from this one can click in their own constructors.
class PopupsTest : public SetupTest {
protected:
    PopupsTest() { EnterSetup(); }

    // Start lets the test go on while the box waits for its button, so `type` is copied and the
    // answer goes to a member that outlives this call.
    void AskWithBox(uint8_t type) {
        machine.Start([this, type] { gBootUiServices.ShowMessageBox(u"Title", u"Proceed?", type, &answer); });
    }
    // A button is 130 wide and centres its text.
    int ButtonX(std::string_view text) { return machine.Locate(text).x - 65; }

    // On a screen of 1920 x 1080, after `open` has opened the popup.
    void ExpectWholeTextsOnTheLargeScreen(const std::function<void()>& open) {
        // The mode is set before setup is entered again, as the constructor has already entered it
        // on the earlier screen. This looks for cut texts alone; texts that run out of their items
        // are not searched for here.
        machine.display.modes = {{1920, 1080}};
        machine.display.startMode = 0;
        EnterSetup();
        open();
        machine.Settle();
        for (const sim::ShownText& cut : sim::CutTexts()) {
            ADD_FAILURE() << "\"" << cut.text << "\" is cut short at " << cut.left << "," << cut.top;
        }
    }

    // Neither button's number, so a box that wrote no answer is told from one that did.
    uint8_t answer = 99;
};

TEST_F(PopupsTest, MessageBoxAnswersWithItsButton) {
    for (const auto& [button, expected] : {std::pair{"Yes", 0}, {"No", 1}}) {
        AskWithBox(MSGBOX_TYPE_YES_NO);
        machine.Click(button);
        EXPECT_EQ(answer, expected);
    }
    // The loop's last pass left 1, the very value expected below, so without this reset an Escape
    // that answered nothing would pass.
    answer = 99;
    AskWithBox(MSGBOX_TYPE_YES_NO);
    machine.Press({Key::F10, Key::Escape});
    EXPECT_EQ(answer, 1);
    EXPECT_FALSE(machine.Shows("Proceed?"));
    EXPECT_FALSE(machine.Shows("Save configuration")) << "hot keys are off under a modal popup";
}

// A box armed with a code that none of the actions names only closes: it starts nothing, not even the shell.
TEST_F(PopupsTest, BoxOfAnUnknownActionStartsNothing) {
    // With a shell in the flash, an action that wrongly started it would show up in
    // images.started; without one the check would prove little.
    machine.Flash().Put(ShellFileGuid, machine.images.Returning("Built-in shell"), EFI_SECTION_PE32);
    for (const uint8_t code : {12, 13, 0x40}) {
        machine.Start([code] { OnMessageBoxAction(static_cast<MESSAGE_ACTION>(code)); });
        machine.Settle();
        EXPECT_TRUE(machine.images.started.empty()) << int{code};
        EXPECT_FALSE(machine.Shows("WARNING")) << int{code};
    }
}

TEST_F(PopupsTest, SingleButtonDoesNotMoveThoseOfTheNextBox) {
    AskWithBox(MSGBOX_TYPE_OK);
    // Ok stands at 480 when alone and at 520 beside Cancel, so a place kept from the first box
    // would show in the second.
    EXPECT_NEAR(ButtonX("Ok"), 480, 1);
    EXPECT_FALSE(machine.Shows("Cancel"));
    machine.Press(Key::Enter);
    AskWithBox(MSGBOX_TYPE_OK_CANCEL);
    EXPECT_NEAR(ButtonX("Ok"), 520, 1);
    EXPECT_NEAR(ButtonX("Cancel"), 660, 1);
}

TEST_F(PopupsTest, MenuGivesThePositionInTheCallersListAndListsDisabledEntriesLast) {
    POPUP_MENU_ITEM items[4]{};
    items[0].text = STR_YEAR;
    // Two ways to hold an entry back: this text id, and the state set on entry 2, which in spite
    // of its name leaves the entry visible in grey. The caller's list is Year, held back, Date,
    // Month; the popup shows Month above Date.
    items[1].text = POPUP_ITEM_ID_HIDDEN;
    items[2].text = STR_DAY;
    items[2].state = POPUP_ITEM_HIDDEN;
    items[3].text = STR_MONTH;
    uint16_t selection = 99;
    EFI_STATUS status = EFI_NOT_STARTED;
    const auto open = [&] {
        // Reset before each opening: EFI_NOT_STARTED afterwards means that the popup has not
        // returned yet.
        status = EFI_NOT_STARTED;
        machine.Start(
            [&] { status = gBootUiServices.ShowPopupMenu(nullptr, STR_WARNING, 0xFFFF, items, 4, &selection); });
    };

    open();
    if (const char* folder = std::getenv("SCREENSHOTS")) machine.Screenshot(folder + std::string("/popup_menu.png"));
    EXPECT_GT(machine.Locate("Date").y, machine.Locate("Month").y);
    const auto greyPixels = [&](std::string_view text) {
        // The text has to be on the screen, as the result is dereferenced. Pixels count if they
        // equal the grey exactly, so blended edges are left out.
        const std::optional<sim::ShownText> shown = sim::FindGraphicalText(text);
        int count = 0;
        for (int y = shown->top; y < shown->bottom; ++y) {
            for (int x = shown->left; x < shown->right; ++x) count += machine.display.Pixel(x, y) == 0x727271;
        }
        return count;
    };
    EXPECT_GT(greyPixels("Date"), 0);
    EXPECT_EQ(greyPixels("Month"), 0);
    machine.Click("Date");
    EXPECT_EQ(status, EFI_NOT_STARTED) << "a disabled entry is no choice";
    EXPECT_TRUE(machine.Shows("Date"));
    // Month stands above Date on the screen but is entry 3 of the caller's array, and that index
    // comes back.
    machine.Press({Key::End, Key::Enter});
    EXPECT_EQ(status, EFI_SUCCESS) << "End stops at the last entry that can be chosen";
    EXPECT_EQ(selection, 3);

    open();
    machine.Press(Key::Home);
    machine.Press(Key::Down);
    machine.Click("Ok");
    EXPECT_EQ(status, EFI_SUCCESS);
    EXPECT_EQ(selection, 3);

    open();
    machine.Press(Key::Escape);
    EXPECT_EQ(status, EFI_UNSUPPORTED);

    open();
    machine.Click("Year");
    EXPECT_EQ(status, EFI_SUCCESS);
    EXPECT_EQ(selection, 0);
}

TEST_F(PopupsTest, ProgressStopsShortOfAHundred) {
    POPUP_HOT_KEY key{};
    const auto progress = [&](uint8_t action, size_t percent) {
        machine.Call(
            [&] { gBootUiServices.ShowProgressBox(action, u"Work", u"Wait", nullptr, percent, nullptr, &key); });
    };
    progress(PROGRESS_BOX_OPEN, 0);
    progress(PROGRESS_BOX_UPDATE, 57);
    EXPECT_TRUE(machine.Shows("Progress: 57%"));
    progress(PROGRESS_BOX_UPDATE, 100);
    progress(PROGRESS_BOX_UPDATE, 100);
    EXPECT_TRUE(machine.Shows("Progress: 99%."));
    EFI_STATUS refused = EFI_SUCCESS;
    machine.Call([&] {
        // Without a place for the hot key the call is refused, yet its title is taken: Later comes
        // from no other call. The next update passes null texts, which leave that title standing
        // while the percentage goes to 60.
        refused =
            gBootUiServices.ShowProgressBox(PROGRESS_BOX_UPDATE, u"Later", nullptr, nullptr, 50, nullptr, nullptr);
        gBootUiServices.ShowProgressBox(PROGRESS_BOX_UPDATE, nullptr, nullptr, nullptr, 60, nullptr, &key);
    });
    EXPECT_EQ(refused, EFI_UNSUPPORTED);
    EXPECT_TRUE(machine.Shows("Later"));
    EXPECT_TRUE(machine.Shows("Progress: 60%"));
    progress(PROGRESS_BOX_CLOSE, 0);
    progress(9, 0);
    machine.Press(Key::F1);
    EXPECT_TRUE(machine.Shows("F12: Print Screen"));
    EXPECT_FALSE(machine.Shows("Progress"));
}

TEST_F(PopupsTest, TextEntryStaysInsideTheBufferAndCancelKeepsIt) {
    // Room for three characters and the terminator: typing bcdef after the a leaves abc and drops
    // the rest.
    std::vector<char16_t> buffer{u'a', 0, 0, 0};
    const auto ask = [&] { machine.Start([&] { RunEditBoxPopup(nullptr, 0, 0, buffer.data(), buffer.size()); }); };
    ask();
    machine.Type("bcdef");
    machine.Click("Ok");
    EXPECT_EQ(std::u16string_view(buffer.data()), u"abc");

    ask();
    machine.Press(Key::Backspace);
    machine.Click("Cancel");
    EXPECT_TRUE(machine.Finished());
    EXPECT_EQ(std::u16string_view(buffer.data()), u"abc");

    // A caller's own texts do not stay for the next one.
    machine.Start([&] { RunEditBoxPopup(gSetupHiiHandle, STR_WARNING, STR_YEAR, buffer.data(), buffer.size()); });
    EXPECT_TRUE(machine.Shows("WARNING"));
    machine.Click("Cancel");
    // With a null handle and both ids 0 the box falls back to its own title, Edit Box, so a
    // leftover WARNING would be noticed.
    ask();
    EXPECT_TRUE(machine.Shows("Edit Box"));
    EXPECT_FALSE(machine.Shows("WARNING"));
    machine.Click("Cancel");
}

// The boxes of the popups that other drivers and the hot keys call up, each within its parent as its table gives
// them. The popup list's column and the progress bar are placed by the page, as their tables leave them open.
constexpr PlacedBox kMessageBoxBoxes[] = {
    {62, 0, 0, 1024, 768, kNoKey},  {63, 0, 0, 1024, 768, 62},      {64, 0, 229, 1024, 350, 62},
    {65, 225, 239, 600, kFits, 62}, {66, 225, 279, 600, kFits, 62}, {67, 520, 534, 130, 35, 62},
    {68, 660, 534, 130, 35, 62},
};
constexpr PlacedBox kPopupListBoxes[] = {
    {17, 0, 0, 1024, 786, kNoKey},        {18, 0, 0, 1024, 768, 17},
    {24, 0, 229, 1024, kFits, 17},        {20, kLaidOut, kLaidOut, 512, kFits},
    {27, kLaidOut, kLaidOut, 512, kFits}, {26, kLaidOut, kLaidOut, 512, 10},
    {21, kLaidOut, kLaidOut, 512, kFits}, {22, 496, 594, 130, 35, 17},
    {23, 636, 594, 130, 35, 17},
};
constexpr PlacedBox kProgressBoxes[] = {
    {69, 0, 0, 1024, 768, kNoKey},
    {70, 0, 0, 1024, 768, 69},
    {71, 0, 229, 1024, 350, 69},
    {72, 225, 254, 600, kFits, 69},
    {73, 225, 304, 600, kFits, 69},
    {74, 300, 404, 400, kFits, 69},
    {75, kLaidOut, kLaidOut, kFits, kFits, 69},
};
// Failures print keys in hex, so 36866 appears there as item 0x9002.
constexpr PlacedBox kEditBoxBoxes[] = {
    {36864, 0, 0, 1024, 768, kNoKey},     {36865, 0, 0, 1024, 768, 36864},      {36866, 0, 229, 1024, 400, 36864},
    {36868, 222, 239, 600, kFits, 36864}, {36869, 222, 275, 600, kFits, 36864}, {36870, 222, 475, 522, 30, 36864},
    {36871, 470, 526, 130, 35, 36864},    {36872, 610, 526, 130, 35, 36864},
};
constexpr PlacedBox kBootMenuBoxes[] = {
    {0xA000, 0, 0, 1024, 786, kNoKey},
    {0xA001, 0, 0, 1024, 768, 0xA000},
    {0xA002, 0, 229, 1024, 410, 0xA000},
    {0xA003, 256, 239, 512, 340, 0xA000},
    {0xA004, kLaidOut, kLaidOut, 512, kFits, 0xA003},
    {0xA005, kLaidOut, kLaidOut, 512, 10, 0xA003},
    {0xA007, kLaidOut, kLaidOut, 512, kFits, 0xA003},
    {0xA008, 638, 594, 130, 35, 0xA000},
};
// The shade, the band and the white texts that the four boxes share, and the boot menu's rule.
constexpr BoxLook kPopupLooks[] = {
    {.key = 63, .back = {0xFF000000}},
    {.key = 64, .back = {0xFF2B2C2D}},
    {.key = 65, .text = {0xFFFFFFFF}},
    {.key = 66, .text = {0xFFFFFFFF}},
};
// The leading 0xFF makes opaque black a value other than 0, so it is compared; a plain 0 would be
// skipped.
constexpr BoxLook kBootMenuLooks[] = {
    {.key = 0xA001, .back = {0xFF000000}},
    {.key = 0xA002, .back = {0xFF2B2C2D}},
    {.key = 0xA004, .text = {0xFFFFFFFF}},
    {.key = 0xA005, .text = {0xFF777777}},
};

TEST_F(PopupsTest, EachPopupStandsWhereItsTableSays) {
    for (const sim::Point screen : kTableScreens) {
        SCOPED_TRACE(screen.x);
        UseScreen(machine, screen);
        EnterSetup();

        AskWithBox(MSGBOX_TYPE_OK_CANCEL);
        ExpectShownPageBoxes(machine, kMessageBoxBoxes);
        ExpectShownPageLooks(machine, kPopupLooks);
        machine.Click("Cancel");

        // These locals are used by a call that is still running after Start, so the Cancel below
        // has to come before the end of their scope.
        POPUP_MENU_ITEM items[2]{{.text = STR_YEAR}, {.text = STR_MONTH}};
        uint16_t selection = 0;
        machine.Start([&] { gBootUiServices.ShowPopupMenu(nullptr, STR_WARNING, STR_DAY, items, 2, &selection); });
        ExpectShownPageBoxes(machine, kPopupListBoxes);
        machine.Click("Cancel");

        POPUP_HOT_KEY key{};
        const auto progress = [&](uint8_t action) {
            machine.Call(
                [&] { gBootUiServices.ShowProgressBox(action, u"Work", u"Wait", nullptr, 57, nullptr, &key); });
        };
        progress(PROGRESS_BOX_OPEN);
        progress(PROGRESS_BOX_UPDATE);
        ExpectShownPageBoxes(machine, kProgressBoxes);
        progress(PROGRESS_BOX_CLOSE);

        char16_t text[8] = u"abc";
        machine.Start([&] { RunEditBoxPopup(nullptr, 0, 0, text, std::size(text)); });
        ExpectShownPageBoxes(machine, kEditBoxBoxes);
        machine.Click("Cancel");

        machine.Call([] { OpenBootMenuPage(); });
        ExpectShownPageBoxes(machine, kBootMenuBoxes);
        ExpectShownPageLooks(machine, kBootMenuLooks);
        machine.Click("Cancel");
        EXPECT_TRUE(machine.Finished());
    }
}

class ClockPopupTest : public PopupsTest {
protected:
    ClockPopupTest() {
        // The clock is set before the click, so the popup opens on 31 July 2023; the 31 matters to
        // the leap-day test.
        machine.rtc.Set(2023, 7, 31, 1, 2, 3);
        machine.Click({100, 60});
    }
    std::array<int, 5> Clock() {
        const EFI_TIME time = machine.rtc.Time();
        return {time.Year, time.Month, time.Day, time.Hour, time.Minute};
    }
};

// The popup's boxes, all within its root: month, day and year from the left, the captions over the fields, the
// marks between them, the titles as high as their lines.
constexpr uint32_t kClockRoot = 40960;
// The columns add up: a field at 370 is 70 wide, its mark takes 22 from 440, and the next field
// starts at 462. So do the rows: a caption at 323 is 17 high and its field starts at 340. A
// changed width or height has to be carried on to the boxes after it.
constexpr PlacedBox kClockPopupBoxes[] = {
    {40962, 0, 216, 1024, 351, kClockRoot},    {40963, 254, 224, 600, kFits, kClockRoot},
    {40964, 254, 251, 600, kFits, kClockRoot}, {40969, 370, 323, 70, 17, kClockRoot},
    {40970, 370, 340, 70, 46, kClockRoot},     {40971, 440, 340, 22, 46, kClockRoot},
    {40972, 462, 323, 70, 17, kClockRoot},     {40973, 462, 340, 70, 46, kClockRoot},
    {40974, 532, 340, 22, 46, kClockRoot},     {40966, 554, 323, 70, 17, kClockRoot},
    {40967, 554, 340, 70, 46, kClockRoot},     {40976, 370, 403, 70, 17, kClockRoot},
    {40977, 370, 420, 70, 46, kClockRoot},     {40981, 440, 420, 22, 46, kClockRoot},
    {40979, 462, 403, 70, 17, kClockRoot},     {40980, 462, 420, 70, 46, kClockRoot},
    {40978, 532, 420, 22, 46, kClockRoot},     {40982, 554, 403, 70, 17, kClockRoot},
    {40983, 554, 420, 70, 46, kClockRoot},     {40985, 493, 522, 130, 35, kClockRoot},
    {40986, 633, 522, 130, 35, kClockRoot},
};

TEST_F(ClockPopupTest, ItemsStandWhereTheTableSays) {
    ExpectShownPageBoxes(machine, kClockPopupBoxes);
    // The click differs from the constructor's because the clock stands elsewhere on the larger
    // screen; the check below proves that the popup did open there.
    ExpectWholeTextsOnTheLargeScreen([this] { machine.Click({188, 82}); });
    EXPECT_TRUE(machine.Shows("System Date & Time setting"));
}

TEST_F(ClockPopupTest, SaveSetsAllSixFields) {
    // The year is typed before the day since 2023 has no 29 February. Enter leaves the focus on
    // the year, so one Left goes back to the day, and two tabs lead from there to the hour.
    machine.Type("2\t\t2024\n");
    machine.Press(Key::Left);
    machine.Type("29\t\t12\t34\t56");
    // Time passes with the popup open, and the second saved is still the 56 that was typed.
    machine.RunFor(5s);
    machine.Click("Save");
    EXPECT_EQ(Clock(), (std::array{2024, 2, 29, 12, 34}));
    EXPECT_EQ(machine.rtc.Time().Second, 56);
}

TEST_F(ClockPopupTest, DayIsCutWhenTheYearLosesItsLeapDay) {
    machine.Type("\t\t2024\n");
    // Two steps left lead from the year to the month. The day is not typed at all: 31 becomes 29
    // in February 2024 and then 28 in 2025.
    machine.Press(Key::Left, 2);
    machine.Type("2\t\t2025\n");
    machine.Click("Save");
    EXPECT_EQ(Clock(), (std::array{2025, 2, 28, 1, 2}));
}

TEST_F(ClockPopupTest, RefusedNumberReturnsToThePopupAndCancelChangesNothing) {
    // There is no month 13, so a message comes up, and its Ok returns to the popup. The 3 is a
    // valid month, but Cancel discards it.
    machine.Type("13\n");
    machine.Click("Ok");
    machine.Type("3\n");
    machine.Click("Cancel");
    EXPECT_FALSE(machine.Shows("System Date & Time setting"));
    EXPECT_EQ(Clock(), (std::array{2023, 7, 31, 1, 2}));
}

class PasswordPopupTest : public PopupsTest {
protected:
    // A line break in `keys` moves to the next field. Without a password set, the fields are the
    // new one and its repetition; with one, the current password comes first. The Security page
    // has to be open already.
    void Submit(std::string_view keys) {
        Open({"Administrator Password"});
        machine.Type(keys);
        machine.Click("Ok");
    }
    // Reads the saved variable, not the cache, so a new password appears here after SaveAndReset.
    SETUP_PASSWORD_RECORD::Password Stored() {
        return machine.Variable<SETUP_PASSWORD_RECORD>(u"ZELVKTSetup").adminPassword;
    }
};

// The popup's boxes, all within its root, without a current password: its row is left out and the others move up.
constexpr uint32_t kPasswordRoot = 24;
constexpr PlacedBox kFirstPasswordBoxes[] = {
    {26, 0, 229, 1024, 350, kPasswordRoot}, {27, 200, 244, 600, kFits, kPasswordRoot},
    {33, 200, 350, 280, 30, kPasswordRoot}, {34, 500, 350, 280, 30, kPasswordRoot},
    {36, 200, 400, 280, 30, kPasswordRoot}, {37, 500, 400, 280, 30, kPasswordRoot},
    {38, 500, 526, 100, 36, kPasswordRoot}, {39, 636, 526, 100, 36, kPasswordRoot},
};
// With one, the current password's row comes first.
constexpr PlacedBox kChangedPasswordBoxes[] = {
    {31, 500, 350, 280, 30, kPasswordRoot},
    {34, 500, 400, 280, 30, kPasswordRoot},
    {37, 500, 450, 280, 30, kPasswordRoot},
};

TEST_F(PasswordPopupTest, ItemsStandWhereTheTableSays) {
    Open({"Security", "Administrator Password"});
    ExpectShownPageBoxes(machine, kFirstPasswordBoxes);
    // The table check looks up just the keys it lists, so the absence of the current password's
    // field needs its own check.
    machine.Call([] { EXPECT_EQ(FindItemByKey(gShownPage->Root(), 31), nullptr); });
    // Tab as well as Enter goes on to the next field.
    machine.Type("abc123\tabc123");
    machine.Click("Ok");
    EXPECT_EQ(ValueOf("Administrator"), "Installed");
    Open({"Administrator Password"});
    ExpectShownPageBoxes(machine, kChangedPasswordBoxes);

    ExpectWholeTextsOnTheLargeScreen([this] { Open({"Security", "Administrator Password"}); });
    EXPECT_TRUE(machine.Shows("Create New Password"));
}

TEST_F(PasswordPopupTest, SetUseAndClear) {
    Open({"Security"});
    Submit("abc123\nabc123");
    EXPECT_EQ(ValueOf("Administrator"), "Installed");
    SaveAndReset();
    EXPECT_NE(Stored(), SETUP_PASSWORD_RECORD::Password{});
    // 12 bytes are the six characters of ABC123 in UTF-16; the record must not hold them in the
    // clear. Upper case is compared because letter case is folded: abc123 was set and ABC123 opens
    // setup below.
    EXPECT_NE(std::memcmp(Stored().data(), u"ABC123", 12), 0);

    machine.Press(Key::Delete);
    ASSERT_TRUE(machine.WaitFor("Password"));
    machine.Type("ABC123\n");
    ASSERT_TRUE(machine.WaitFor("Security"));
    Open({"Security"});
    Submit("wrong");
    EXPECT_TRUE(machine.Shows("Invalid Current Password. Retry?"));
    machine.Click("Ok");
    // Typed without Submit because Ok on the message returns to the popup that is still open. The
    // current password alone, with the new one left empty, is a request to clear.
    machine.Type("abc123");
    machine.Click("Ok");
    EXPECT_TRUE(machine.Shows("Clear Old Password. Continue?"));
    machine.Click("Ok");
    SaveAndReset();
    EXPECT_EQ(Stored(), SETUP_PASSWORD_RECORD::Password{});
}

// A clear that cannot be written leaves the password set, and says so as a set that fails does.
TEST_F(PasswordPopupTest, AFailedClearIsReported) {
    Open({"Security"});
    Submit("abc123\nabc123");
    // Nothing was saved in between, so the current password is checked against the one waiting in
    // the cache.
    Submit("abc123");
    ASSERT_TRUE(machine.Shows("Clear Old Password. Continue?"));
    // The failure is armed right before the confirming click and lifted right after it, so that
    // earlier and later steps are not hit.
    machine.pool.FailSize(sizeof(SETUP_PASSWORD_RECORD::Password));
    machine.Click("Ok");
    machine.pool.StopFailing();
    EXPECT_TRUE(machine.Shows("Invalid Password"));
    machine.Click("Cancel");
    EXPECT_EQ(ValueOf("Administrator"), "Installed");
}

// A password waits in the cache for the save as any setting does, so the summary lists it, by its prompt alone.
TEST_F(PasswordPopupTest, SetAndClearedPasswordsAreChangesOfTheSummary) {
    const std::u16string secret = u"ABC123";
    Open({"Security"});
    Submit("abc123\nabc123");
    EXPECT_EQ(machine.Call(BuildChangeList), std::vector<std::u16string>{u"Administrator Password"});
    machine.Press(Key::F10);
    EXPECT_FALSE(machine.Shows("You have not made any changes"));
    EXPECT_FALSE(machine.Shows("abc123"));
    machine.Click("Ok");
    EXPECT_EQ(machine.Resets(), 1);
    const sim::Bytes log = machine.VariableBytes(u"BiosEventLog");
    // The prompt is searched for first: finding it shows that the log was written, without which
    // the missing secret would mean nothing. Both are searched as UTF-16 bytes.
    EXPECT_TRUE(std::ranges::search(log, BytesOfRange(std::u16string_view(u"Administrator Password"))));
    EXPECT_TRUE(std::ranges::search(log, BytesOfRange(secret)).empty());

    machine.Press(Key::Delete);
    ASSERT_TRUE(machine.WaitFor("Password"));
    machine.Type("ABC123\n");
    ASSERT_TRUE(machine.WaitFor("Security"));
    Open({"Security"});
    Submit("abc123");
    machine.Click("Ok");
    EXPECT_EQ(machine.Call(BuildChangeList), std::vector<std::u16string>{u"Administrator Password"});
}

TEST_F(PasswordPopupTest, TypedPasswordsAreWipedOnEveryWayOut) {
    // Digits have no case, so the folding leaves the watched text as typed. The watch begins
    // before the popup opens, to cover its buffers from the start.
    const std::u16string secret = u"135791";
    machine.pool.WatchFor(secret);
    Open({"Security", "Administrator Password"});
    machine.Type("135791\n135791");
    machine.Click("Cancel");
    Open({"Administrator Password"});
    machine.Type("135791");
    machine.Press(Key::Escape);
    Submit("135791\n1357910");
    EXPECT_TRUE(machine.Shows("Invalid Password"));
    machine.Click("Cancel");
    EXPECT_FALSE(machine.pool.SecretWasFreed());
    EXPECT_FALSE(machine.pool.SecretIsHeld());

    Submit("135791\n135791");
    EXPECT_EQ(ValueOf("Administrator"), "Installed");
    // The password is now waiting for the save, and even so the pool must hold no readable copy of
    // it.
    EXPECT_FALSE(machine.pool.SecretWasFreed());
    EXPECT_FALSE(machine.pool.SecretIsHeld());
}

TEST_F(PasswordPopupTest, EntriesThatDoNotFitAreRefused) {
    Open({"Security"});
    // In order: nothing typed, two characters where three are the least, a repetition that
    // differs, and a Backspace that turns abcd into abc before abcd is repeated.
    for (const char* keys : {"", "ab\nab", "abc\nabd", "abcd\b\nabcd"}) {
        Submit(keys);
        EXPECT_TRUE(machine.Shows("Invalid Password")) << keys;
        machine.Click("Cancel");
    }
    // Three characters are enough, and the repetition may differ in case. With that password set,
    // the next entry leaves its first field empty.
    Submit("abc\nABC");
    Submit("\nother\nother");
    EXPECT_TRUE(machine.Shows("Invalid Password")) << "the current password was left out";
}

}  // namespace
