// The change summary, the change log, defaults and the ways out of setup.
#include <algorithm>

#include "board/forms/board_settings.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/popups/change_log.h"
#include "tests/gui/setup/page_boxes.h"
#include "tests/gui/setup/setup_test.h"

namespace {

using namespace std::string_view_literals;

// The constructor enters setup, so a test body starts on the open pages. A test that edits a
// stored variable first calls EnterSetup() again, because the values on the pages come from the
// entry.
class SavingTest : public SetupTest {
protected:
    SavingTest() { EnterSetup(); }

    // The log is a run of UTF-16 strings, each closed by a null. The length is therefore taken
    // from the byte count, which keeps the inner nulls, and an odd last byte falls away in the
    // division.
    std::u16string StoredLog() {
        const sim::Bytes bytes = machine.VariableBytes(u"BiosEventLog");
        return {reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / sizeof(char16_t)};
    }
    void TurnFastBootOn() {
        Open({"Boot"});
        Toggle("Fast Boot");
    }
    // Tells the edited value, not the stored one: the row about devices is on the Boot page while
    // Fast Boot is enabled. The Boot page must be open, or the answer is false whatever the value.
    bool ShowsFastBootOn() { return machine.Shows("Devices at Fast Boot"); }
    // A timeout fails the expectation and returns an empty name, so the caller's comparison fails
    // as well.
    std::string WaitForBoot() {
        EXPECT_TRUE(machine.RunUntil([&] { return !machine.Booted().empty(); }));
        return machine.Booted();
    }
};

TEST_F(SavingTest, SummaryListsTheChangesAndBecomesTheLog) {
    TurnFastBootOn();
    Open({"Advanced", "Onboard Devices"});
    Enter("Serial Port Address", "2f8");
    Toggle("Audio Controller");
    machine.Press(Key::Enter);  // And back, which is no change.

    // The clock is set before the summary is opened, so that the heading of the log is known to
    // the second.
    machine.rtc.Set(2024, 5, 17, 10, 3, 9);
    machine.Press(Key::F10);
    EXPECT_TRUE(machine.Shows("Fast Boot [Disabled]->[Enabled]"));
    machine.Press(Key::Enter);
    EXPECT_EQ(machine.Resets(), 1);
    EXPECT_EQ(StoredSetup().fastBoot, 1);
    // The audio controller was switched there and back and is missing, and the order is not that
    // of the edits: Fast Boot was changed first and stands last. The sv suffix keeps the inner
    // nulls, where a plain pointer would end at the first one.
    EXPECT_EQ(StoredLog(),
              u"[2024/05/17 10:03:09]\0Serial Port Address [3f8]->[2f8]\0Fast Boot [Disabled]->[Enabled]\0"sv);

    EnterSetup();
    machine.Click("Last Modified");
    EXPECT_TRUE(machine.Shows("[2024/05/17 10:03:09]"));
    EXPECT_TRUE(machine.Shows("Serial Port Address [3f8]->[2f8]"));
}

// The summary's boxes; the log has the same frame with "Cancel" in the place of the key of "Ok".
constexpr uint32_t kChangesRoot = 40960, kChangesColumn = 40963;
// A row gives key, left, top, width, height and the key of the parent. The column is centred: 256
// + 512 + 256 = 1024. The right button ends with it at 638 + 130 = 768, and the left one ends 10
// pixels before the right one, at 498 + 130 = 628.
constexpr PlacedBox kSummaryBoxes[] = {
    {kChangesRoot, 0, 0, 1024, 768, kNoKey},
    {40961, 0, 0, 1024, 768, kChangesRoot},
    {40962, 0, 229, 1024, 410, kChangesRoot},
    {kChangesColumn, 256, 239, 512, 360, kChangesRoot},
    {40964, kLaidOut, kLaidOut, 512, kFits, kChangesColumn},
    {40966, kLaidOut, kLaidOut, 512, kFits, kChangesColumn},
    {40965, kLaidOut, kLaidOut, 512, 10, kChangesColumn},
    {40967, kLaidOut, kLaidOut, 512, kFits, kChangesColumn},
    {40968, 498, 594, 130, 35, kChangesRoot},
    {40969, 638, 594, 130, 35, kChangesRoot},
};
// Key 40968 stands at 638 here and at 498 in the summary, so the two tables cannot share that row.
constexpr PlacedBox kChangeLogBoxes[] = {
    {kChangesRoot, 0, 0, 1024, 768, kNoKey},
    {40962, 0, 229, 1024, 410, kChangesRoot},
    {kChangesColumn, 256, 239, 512, 360, kChangesRoot},
    {40967, kLaidOut, kLaidOut, 512, kFits, kChangesColumn},
    {40968, 638, 594, 130, 35, kChangesRoot},
};
constexpr BoxLook kChangesLooks[] = {
    {.key = 40961, .back = {0xFF000000}},
    {.key = 40962, .back = {0xFF2B2C2D}},
    {.key = 40965, .text = {0xFF777777}},
};

TEST_F(SavingTest, SummaryAndLogStandAndLookAsTheirTableSays) {
    for (const sim::Point screen : kTableScreens) {
        // The screen is chosen before setup is entered, since the pages are scaled for the mode
        // found at entry.
        UseScreen(machine, screen);
        EnterSetup();
        SCOPED_TRACE(screen.x);
        machine.Press(Key::F10);
        ExpectShownPageBoxes(machine, kSummaryBoxes);
        ExpectShownPageLooks(machine, kChangesLooks);
        // Title, message, rule and list, one under the other.
        const auto tops = machine.Call([] {
            std::vector<int32_t> tops;
            // The tables leave the tops of these four open, so their order is checked here. The
            // keys are listed as they stand on the screen, where 40966 comes before 40965.
            for (const uint32_t key : {40964, 40966, 40965, 40967}) {
                tops.push_back(FindItemByKey(gShownPage->Root(), key)->view->GetY());
            }
            return tops;
        });
        EXPECT_TRUE(std::ranges::is_sorted(tops));
        machine.Click("Cancel");
        machine.Click("Last Modified");
        ExpectShownPageBoxes(machine, kChangeLogBoxes);
        ExpectShownPageLooks(machine, kChangesLooks);
        EXPECT_FALSE(machine.Shows("Ok"));
    }
}

TEST_F(SavingTest, SummaryReadsEachSettingAtItsOwnWidth) {
    // The tag fills its field, so it is stored without a terminator, next to the serial port's address.
    Open({"Tools", "Asset Tag"});
    machine.Type("ABCDEFGHIJKLMNOPQRST");
    machine.Press(Key::Up);
    machine.Press(Key::F10);
    EXPECT_TRUE(machine.Shows("Asset Tag []->[ABCDEFGHIJKLMNOPQRST]"));
    // The address was not touched. A comparison that took in bytes of the tag beside it would list
    // it as changed.
    EXPECT_FALSE(machine.Shows("Serial Port Address"));
}

TEST_F(SavingTest, SummaryWithoutChangesResetsAndWritesNoLog) {
    machine.Press(Key::F10);
    EXPECT_TRUE(machine.Shows("You have not made any changes to the BIOS settings."));
    machine.Click("Ok");
    EXPECT_EQ(machine.Resets(), 1);
    // The reset alone must not create a log, which would have a time and no changes.
    EXPECT_FALSE(machine.HasVariable(u"BiosEventLog"));
}

TEST_F(SavingTest, CancelledSummariesLeaveNothingInTheLog) {
    machine.Press(Key::F10);
    machine.Click("Cancel");
    TurnFastBootOn();
    // Escape leaves this summary as "Cancel" left the one before, this time with a change listed.
    machine.Press({Key::F10, Key::Escape});
    SaveAndReset();
    // One null ends the time and one ends the Fast Boot line. Text kept from a cancelled summary
    // would add more.
    EXPECT_EQ(std::ranges::count(StoredLog(), u'\0'), 2);
}

TEST_F(SavingTest, LogWithoutATerminatorIsReadWithinItsSize) {
    // Fifteen bytes: "one", its null, "two" and half a character. The last string has no
    // terminator, and the odd byte must not become part of it.
    machine.nvram.Set(u"BiosEventLog", GuiVariableGuid, {'o', 0, 'n', 0, 'e', 0, 0, 0, 't', 0, 'w', 0, 'o', 0, 'x'});
    machine.Click("Last Modified");
    EXPECT_EQ(sim::FindGraphicalText("two").value().text, "two");
}

TEST_F(SavingTest, FailedWriteShowsAnErrorAndCanBeTriedAgain) {
    TurnFastBootOn();
    machine.nvram.FailWrites(u"Setup");
    SaveAndReset();
    EXPECT_TRUE(machine.Shows("The settings could not be saved."));
    machine.Click("Ok");
    EXPECT_EQ(machine.Resets(), 0);
    // The log describes what was stored, so a failed save must leave none behind.
    EXPECT_FALSE(machine.HasVariable(u"BiosEventLog"));
    EXPECT_TRUE(ShowsFastBootOn());

    machine.nvram.StopFailing();
    SaveAndReset();
    EXPECT_EQ(machine.Resets(), 1);
    EXPECT_EQ(StoredSetup().fastBoot, 1);
}

TEST_F(SavingTest, ValuesThatAFormForbidsAreNotSaved) {
    Open({"Tuning", "Memory Timings", "RAS to CAS Read Delay (tRCDRD)"});
    machine.Press({u'-', Key::End, u'+'});
    // Counted after the edits, so that an equal count later means that the refused save wrote no
    // variable at all, not just that "Setup" was spared.
    const size_t writes = machine.nvram.writes.size();
    SaveAndReset();
    EXPECT_TRUE(machine.Shows("tRAS must be longer than tRCDRD."));
    machine.Press(Key::Enter);
    EXPECT_EQ(machine.nvram.writes.size(), writes);
    EXPECT_EQ(machine.Resets(), 0);
}

// A check refuses the value where it is chosen; the save-time refusal above waits for F10.
TEST_F(SavingTest, WriteDelayLongerThanTheReadDelayIsRefusedWhereItIsChosen) {
    Open({"Tuning", "Memory Timings"});
    Choose("RAS to CAS Read Delay (tRCDRD)", "14");
    // 16 is above the 14 chosen for reading and is refused; 12 further down is below it and is
    // taken.
    Choose("RAS to CAS Write Delay (tRCDWR)", "16");
    EXPECT_TRUE(machine.Shows("tRCDWR cannot be longer than tRCDRD."));
    machine.Press(Key::Enter);
    // The refused value does not stay in the row, which goes back to what it held.
    EXPECT_EQ(ValueOf("RAS to CAS Write Delay (tRCDWR)"), "Auto");

    Choose("RAS to CAS Write Delay (tRCDWR)", "12");
    EXPECT_FALSE(machine.Shows("tRCDWR cannot be longer than tRCDRD."));
    EXPECT_EQ(ValueOf("RAS to CAS Write Delay (tRCDWR)"), "12");
    SaveAndReset();
    EXPECT_EQ(machine.Resets(), 1);
}

TEST_F(SavingTest, ResetButtonPutsItsFormsDefaultsBack) {
    machine.EditVariable<DEVICE_SETTINGS>(DEVICE_SETTINGS::kName, [](auto& devices) {
        devices.audio = 0;
        devices.serialAddress = 0x2F8;
        devices.afterPowerLoss = 2;  // On another form.
    });
    EnterSetup();
    Open({"Advanced", "Onboard Devices"});
    EXPECT_EQ(ValueOf("Serial Port Address"), "2F8");
    machine.Click("Restore Device Defaults");
    EXPECT_EQ(ValueOf("Serial Port Address"), "3F8");
    SaveAndReset();
    const auto devices = machine.Variable<DEVICE_SETTINGS>(DEVICE_SETTINGS::kName);
    EXPECT_EQ(devices.audio, 1);
    EXPECT_EQ(devices.serialAddress, 0x3F8);
    // This field is in the same variable as the other two but belongs to another form. The button
    // must put back single fields, not the whole variable.
    EXPECT_EQ(devices.afterPowerLoss, 2);
}

// The form's defaults are not laid over settings that could not be read, and the save says that they were not stored.
TEST_F(SavingTest, ResetButtonLeavesSettingsThatCannotBeReadAndTheSaveSaysSo) {
    machine.EditVariable<DEVICE_SETTINGS>(DEVICE_SETTINGS::kName, [](auto& devices) { devices.serialAddress = 0x2F8; });
    const sim::Bytes stored = machine.VariableBytes(DEVICE_SETTINGS::kName);
    machine.nvram.FailReads(DEVICE_SETTINGS::kName);
    EnterSetup();
    // Reads fail during entry alone. By the time of the save the variable works again, so the
    // refusal must come from what the session remembers of its failed read.
    machine.nvram.StopFailing();
    Open({"Advanced", "Onboard Devices"});
    machine.Click("Restore Device Defaults");
    EXPECT_NE(ValueOf("Serial Port Address"), "3F8");
    SaveAndReset();
    EXPECT_TRUE(machine.Shows("The settings could not be saved."));
    machine.Click("Ok");
    EXPECT_EQ(machine.Resets(), 0);
    EXPECT_EQ(machine.VariableBytes(DEVICE_SETTINGS::kName), stored);
}

TEST_F(SavingTest, PreviousValuesAndDefaultsChangeNothingStored) {
    machine.EditVariable<SETUP_DATA>(u"Setup", [](auto& setup) { setup.fastBoot = 1; });
    EnterSetup();
    Open({"Boot"});
    // The edit goes from the stored 1 to 0, so loading the previous values has something to undo.
    Toggle("Fast Boot");
    machine.Press(Key::F2);
    EXPECT_TRUE(machine.Shows("Load Previous Values?"));
    machine.Click("Ok");
    EXPECT_TRUE(ShowsFastBootOn());

    machine.Press(Key::F5);
    EXPECT_TRUE(machine.Shows("Load Optimized Defaults?"));
    machine.Click("Ok");
    EXPECT_FALSE(ShowsFastBootOn());
    // The defaults are an edit like others: the page shows 0 while the variable keeps 1 until the
    // save.
    EXPECT_EQ(StoredSetup().fastBoot, 1);
    SaveAndReset();
    EXPECT_EQ(StoredSetup().fastBoot, 0);
}

// Rather than defaults that would pass for the stored values, the edited ones stay, and the user is told.
TEST_F(SavingTest, PreviousValuesThatCannotBeReadLeaveTheEditsAndSaySo) {
    machine.EditVariable<SETUP_DATA>(u"Setup", [](auto& setup) { setup.fastBoot = 1; });
    EnterSetup();
    Open({"Boot"});
    Toggle("Fast Boot");
    machine.Press(Key::F2);
    // The copy of the stored settings, as the reload reads them.
    machine.pool.FailSize(machine.VariableBytes(u"Setup").size());
    machine.Click("Ok");
    machine.pool.StopFailing();
    ASSERT_FALSE(machine.IsHalted());
    EXPECT_TRUE(machine.Shows("The changes could not be discarded."));
    machine.Click("Ok");
    // The stored value is on and the edit is off, so this tells a kept edit from a reload that
    // went through.
    EXPECT_FALSE(ShowsFastBootOn());

    machine.Press(Key::F2);
    machine.Click("Ok");
    EXPECT_TRUE(ShowsFastBootOn());
}

TEST_F(SavingTest, UserDefaultsComeBack) {
    TurnFastBootOn();
    // Discarding turns Fast Boot off again, so the later restore must take its value from the user
    // defaults. The walk ends on "Boot" because ShowsFastBootOn() reads that page.
    Open({"Exit", "Save as User Defaults", "Ok", "Discard Changes", "Ok", "Boot"});
    EXPECT_FALSE(ShowsFastBootOn());
    Open({"Exit", "Restore User Defaults", "Ok", "Boot"});
    EXPECT_TRUE(ShowsFastBootOn());
}

TEST_F(SavingTest, EscapeOnATopFormLeavesWithoutSavingOrReset) {
    TurnFastBootOn();
    machine.Press(Key::Escape);
    EXPECT_TRUE(machine.Shows("Quit without saving?"));
    machine.Press(Key::Enter);
    EXPECT_EQ(WaitForBoot(), "Disk 1");
    EXPECT_EQ(machine.Resets(), 0);
    EXPECT_EQ(StoredSetup().fastBoot, 0);
}

TEST_F(SavingTest, ResetStaysDueForWhatWasSaved) {
    TurnFastBootOn();
    Open({"Exit", "Save Changes", "Ok"});
    EXPECT_EQ(StoredSetup().fastBoot, 1);
    // Nothing is left to discard here. The reset comes from the earlier save, which wrote the
    // settings without resetting.
    Open({"Discard Changes & Exit", "Ok"});
    EXPECT_EQ(machine.Resets(), 1);
}

TEST_F(SavingTest, FullResetGoesThroughTheResetPort) {
    // The port starts with bit 3 set. The last value written is 0x0E, which is 0x08 | 0x06, and
    // bit 2 of this port is the one that starts the reset.
    machine.hardware.ports[0xCF9] = 0x08;
    machine.stopAtReset = true;
    Open({"Exit", "Discard Changes & Reset", "Ok"});
    EXPECT_EQ(machine.Resets(), 1);
    EXPECT_EQ(machine.hardware.portWrites.back().value, 0x0Eu);
}

}  // namespace
