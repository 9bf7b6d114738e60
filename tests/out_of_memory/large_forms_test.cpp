// Forms of another driver that are larger than the memory left.
#include <string>

#include "tests/gui/setup/setup_test.h"
#include "tests/support/form_driver.h"

namespace {

using namespace ifr;

class LargeFormsTest : public SetupTest {
protected:
    // Publishes a form of that many subtitles while setup runs, with no block larger than `largest` to be had.
    void PublishWhileShort(size_t subtitles, size_t largest) {
        const uint16_t prompt = driver.Text(u"Row");
        Opcodes rows;
        for (size_t i = 0; i < subtitles; ++i) rows += Subtitle(prompt);
        PublishWhileShort(rows, largest);
    }
    void PublishWhileShort(const Opcodes& rows, size_t largest) {
        const Opcodes formSet = driver.FormSet(u"Large Driver", Form(1, driver.Text(u"Large Form"), rows));
        machine.pool.FailLargerThan(largest);
        machine.Call([&] { driver.Publish(formSet); });
        machine.Settle();
        machine.pool.StopFailing();
    }

    FormDriver driver;
};

// The form's table of controls would double past what is left, and grows just as far as it must instead.
TEST_F(LargeFormsTest, TablesThatCannotDoubleGrowJustEnough) {
    constexpr size_t kRows = 32768 + 64;
    EnterSetup();
    PublishWhileShort(kRows, 400 * 1024);
    ASSERT_FALSE(machine.IsHalted());
    Open({"Advanced"});
    EXPECT_TRUE(machine.Shows("Large Driver"));
}

// The tables that grow with a form set's questions and varstores are refused as they grow, though the package itself
// fits: setup stays, and so does what it showed before.
TEST_F(LargeFormsTest, ManyQuestionsOrNamesEndInAShortageAndSetupStays) {
    Opcodes questions;
    for (uint16_t id = 1; id <= 40000; ++id) questions += Numeric({.id = id, .offset = id});
    Opcodes names = NameValueStore(driver.guid, 2);
    for (uint16_t id = 1; id <= 1200; ++id) {
        std::u16string name = u"Name";
        for (const char digit : std::to_string(id)) name += static_cast<char16_t>(digit);
        names += Numeric({.id = id, .offset = driver.Text(name), .varStore = 2});
    }
    constexpr size_t kRoomOverThePackage = 64 * 1024;
    for (const Opcodes* rows : {&questions, &names}) {
        EnterSetup();
        PublishWhileShort(*rows, rows->bytes.size() + kRoomOverThePackage);
        ASSERT_FALSE(machine.IsHalted());
        Open({"Boot"});
        EXPECT_TRUE(machine.Shows("Fast Boot"));
    }
}

// A store that a driver serves is sent whole as text, four times its size.
TEST_F(LargeFormsTest, StoreTooLargeToSendIsReportedAsNotSaved) {
    driver.store = sim::Bytes(60000);
    const Opcodes formSet = driver.FormSet(
        u"Large Driver", Form(1, driver.Text(u"Large Form"), CheckBox({.id = 1, .prompt = driver.Text(u"Wide")})));
    machine.BeforeBootManager([&] { driver.Publish(formSet); });
    EnterSetup();
    Open({"Advanced", "Large Driver"});
    Toggle("Wide");

    machine.pool.FailLargerThan(128 * 1024);
    SaveAndReset();
    EXPECT_FALSE(machine.IsHalted());
    EXPECT_TRUE(machine.Shows("The settings could not be saved."));
    machine.Click("Ok");
    EXPECT_EQ(machine.Resets(), 0);
    EXPECT_EQ(driver.store[0], 0);

    machine.pool.StopFailing();
    SaveAndReset();
    EXPECT_EQ(machine.Resets(), 1);
    EXPECT_EQ(driver.store[0], 1);
}

}  // namespace
