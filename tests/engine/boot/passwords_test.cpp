#include "engine/boot/security/passwords.h"

#include "tests/engine/boot/boot_test.h"
#include "tests/sim/devices/platform_devices.h"

namespace {

class PasswordTest : public BootTest {
protected:
    PasswordTest() { AddSystems({1}); }
    uint8_t SystemAccess() { return machine.Variable<uint8_t>(u"SystemAccess"); }
};

TEST_F(PasswordTest, TheUserMayBootButOnlyTheAdministratorEnterSetup) {
    SetPasswords(u"user", u"Admin 1");
    for (const char* typed : {"user\n", "USER\n"}) {
        machine.PowerOn();
        EXPECT_TRUE(machine.Shows("Enter Password"));
        machine.Type(typed);
        EXPECT_EQ(SystemAccess(), 1);
        machine.Press(Key::Delete);
        EXPECT_EQ(WaitForBoot(), "System 1");
    }
    machine.PowerOn();
    machine.Type("admin 1\n");
    EXPECT_EQ(SystemAccess(), 0);
    machine.Press(Key::Delete);
    EXPECT_TRUE(WaitForSetup());
}

TEST_F(PasswordTest, ThreeWrongEntriesHaltTheMachine) {
    SetPasswords(u"user", u"");
    machine.PowerOn();
    machine.Type("us");
    EXPECT_TRUE(machine.Shows("** "));
    machine.Press(Key::Escape);
    machine.Type("\n\nusers\n\n");
    EXPECT_FALSE(machine.Shows("Invalid Password"));
    machine.Type("three\n");
    machine.Type("\nuser\n");
    EXPECT_EQ(WaitForBoot(), "");
    EXPECT_TRUE(machine.Shows("Invalid Password"));
    EXPECT_EQ(machine.log.Count(kMajorError, 0x03051001), 1u);
    EXPECT_FALSE(machine.HasVariable(u"SystemAccess"));
}

TEST_F(PasswordTest, ALonePasswordGrantsEverythingWhereItIsAskedFor) {
    SetPasswords(u"", u"admin");
    machine.PowerOn();
    EXPECT_FALSE(machine.Shows("Enter Password"));
    machine.Press(Key::Delete);
    ASSERT_TRUE(machine.WaitFor("Enter Password"));
    machine.Type("\n\nadmix");
    machine.Press(Key::Backspace);
    machine.Type("n\n");
    EXPECT_TRUE(WaitForSetup());
    EXPECT_EQ(SystemAccess(), 0);

    // As a factory tool stores it: in capitals, not encoded.
    SETUP_PASSWORD_RECORD record{.userPassword = {'P', 0, 'W'}};
    machine.SetVariable(kPasswordRecordName, ZELVKTSetupGuid, record,
                        machine.nvram.Find(kPasswordRecordName)->attributes);
    machine.PowerOn();
    machine.Type("pw\n");
    EXPECT_EQ(gAccessLevel, ACCESS_LEVEL_ADMIN);
}

TEST_F(PasswordTest, ThePlatformMayWaiveThePowerOnPasswordUnlessTheUserInsists) {
    sim::SystemHooks hooks(machine);
    hooks.passwordPolicy.waiveUserPassword = 1;
    SetPasswords(u"user", u"");
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "System 1");

    machine.SetVariable(u"CheckUserPSW", CheckUserPswGuid, uint8_t{1});
    machine.PowerOn();
    EXPECT_TRUE(machine.Shows("Enter Password"));
}

TEST_F(PasswordTest, AnOldRecordIsWidenedBeforeTheBootAndKeepsItsPasswords) {
    SetPasswords(u"", u"admin");
    Bytes record = machine.VariableBytes(kPasswordRecordName);
    machine.nvram.Find(kPasswordRecordName)->data.pop_back();
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "System 1");
    Bytes widened = machine.VariableBytes(kPasswordRecordName);
    ASSERT_EQ(widened.size(), record.size());
    widened.pop_back();
    record.pop_back();
    EXPECT_EQ(widened, record);
}

}  // namespace
