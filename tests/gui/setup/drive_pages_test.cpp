// The pages that work on devices instead of variables: drive passwords, driver health and legacy boot devices.
#include <algorithm>

#include "platform/runtime/load_option.h"
#include "platform/uefi/private/boot_variables.h"
#include "tests/gui/setup/setup_test.h"
#include "tests/sim/devices/legacy_bios.h"

namespace {

// The tests drive the pages through clicks and keys, then check what the screen shows and what
// reached the simulated variable storage.
class DrivePagesTest : public SetupTest {
protected:
    void OpenDrivePassword() {
        Open({"Advanced", "Drive Security", "HDD1:Disk 2"});
        machine.Click("Drive User Password");
    }

    // Each text goes into the field that has the focus and Tab moves on, so the texts must come in
    // the order of the fields. Ok is clicked after the last one.
    void FillIn(std::initializer_list<std::string_view> fields) {
        for (const std::string_view text : fields) {
            machine.Type(text);
            machine.Press(Key::Tab);
        }
        machine.Click("Ok");
    }
};

TEST_F(DrivePagesTest, ADrivePasswordIsAskedForAtTheNextPostUntilItIsRemoved) {
    const std::u16string secret = u"SESAME1234";
    // Set before anything is typed, so that the pool can tell at the end whether memory was freed
    // with the password in it or still holds it.
    machine.pool.WatchFor(secret);
    EnterSetup();
    OpenDrivePassword();
    FillIn({"SESAME1234", "SESAME1234"});
    EXPECT_TRUE(machine.Shows("Yes"));
    SaveAndReset();

    EXPECT_TRUE(machine.Shows("Enter User password:"));
    // The password was set in capitals and is typed here in small letters, yet the test goes on as
    // after a correct entry.
    machine.Type("sesame1234\n");
    machine.Press(Key::Delete);
    OpenDrivePassword();
    FillIn({"SESAME1234", "", ""});
    EXPECT_FALSE(machine.Shows("Yes"));
    EXPECT_FALSE(machine.pool.SecretWasFreed());
    EXPECT_FALSE(machine.pool.SecretIsHeld());

    machine.PowerOn();
    EXPECT_FALSE(machine.Shows("Enter User password:"));
    // The password is looked for as a whole in 16-bit characters, and by its first six letters in
    // single bytes, which also finds a shortened copy. An empty search result means no match.
    for (const auto& write : machine.nvram.writes) {
        EXPECT_TRUE(std::ranges::search(write.data, BytesOfRange(secret)).empty()) << sim::ToUtf8(write.name);
        EXPECT_TRUE(std::ranges::search(write.data, sim::ToBytes("SESAME")).empty()) << sim::ToUtf8(write.name);
    }
}

TEST_F(DrivePagesTest, ADriveThatRefusesAPasswordIsAFailure) {
    EnterSetup();
    OpenDrivePassword();
    // Set once the page is open, so that the failure meets what the popup writes and not the entry
    // into setup.
    machine.nvram.beforeWrite = [](auto name) {
        return name.starts_with(u"DriveLock") ? EFI_DEVICE_ERROR : EFI_SUCCESS;
    };
    FillIn({"abc", "abc"});
    EXPECT_TRUE(machine.Shows("Invalid Password"));
}

TEST_F(DrivePagesTest, ADriverThatNeedsRepairShowsAsHealthyAfterIt) {
    EnterSetup();
    Open({"Advanced", "Driver Health", "Sensor Hub Driver     Repair Required"});
    machine.Click("On-board Sensor Hub     Repair Required");
    EXPECT_TRUE(machine.Shows("The sensor hub is calibrated."));
    machine.Click("Ok");
    EXPECT_TRUE(machine.Shows("On-board Sensor Hub     Healthy"));
    machine.Press(Key::Escape);
    EXPECT_TRUE(machine.Shows("Sensor Hub Driver     Healthy"));
}

TEST_F(DrivePagesTest, TheDevicesOfALegacyGroupCanBeReordered) {
    sim::LegacyBios bios(machine);
    bios.AddDevice(BBS_HARDDISK, "Old disk");
    bios.AddDevice(BBS_HARDDISK, "Older disk");
    const sim::Bytes path = sim::LegacyBios::OptionPath(BBS_HARDDISK);
    machine.nvram.Set(u"Boot0009", EFI_GLOBAL_VARIABLE, SerializeLoadOption({LOAD_OPTION_ACTIVE, u"Disks", path, {}}));
    machine.nvram.Set(u"LegacyDevOrder", LegacyDevOrderGuid, sim::LegacyBios::Group(BBS_HARDDISK, {1, 2}));
    EnterSetup();
    Open({"Boot", "Hard Drive BBS Priorities"});
    // Old disk stands first in {1, 2}. Giving it the second place moves the other one up, so the
    // group is saved as {2, 1} with both still in it.
    Choose("Boot Option #2", "Old disk");
    SaveAndReset();
    EXPECT_EQ(machine.VariableBytes(u"LegacyDevOrder"), sim::LegacyBios::Group(BBS_HARDDISK, {2, 1}));
}

}  // namespace
