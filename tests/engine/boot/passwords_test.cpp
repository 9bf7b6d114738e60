/*
 * Tests who is asked for a password, what access an entry gives and what becomes of the stored
 * record at power-on. SetPasswords leaves a record in its old masked form, and the next power-on
 * turns it into salted hashes without runtime access, so a record has to be in place before
 * PowerOn. The tests then type at the prompt and look at SystemAccess, at the record itself or at
 * whether setup or the system comes up. Records that are cut short or filled with junk go through
 * the same power-on.
 */
#include "engine/boot/security/passwords.h"

#include "engine/boot/security/password_hash.h"
#include "engine/core/defaults.h"
#include "platform/uefi/private/setup_variable.h"

#include "tests/engine/boot/boot_test.h"
#include "tests/sim/devices/platform_devices.h"

namespace {

class PasswordTest : public BootTest {
protected:
    PasswordTest() { AddSystems({1}); }
    // It holds 1 after the user's password and 0 after the administrator's. A machine that halts
    // at the prompt has no such variable.
    uint8_t SystemAccess() { return machine.Variable<uint8_t>(u"SystemAccess"); }
};

TEST_F(PasswordTest, TheUserMayBootButOnlyTheAdministratorEnterSetup) {
    SetPasswords(u"user", u"Admin 1");
    for (const char* typed : {"user\n", "USER\n"}) {
        machine.PowerOn();
        EXPECT_TRUE(machine.Shows("Enter Password"));
        machine.Type(typed);
        EXPECT_EQ(SystemAccess(), 1);
        // The key asks for setup, but a user has no right to it, so the boot goes on as if it had
        // not been pressed.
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
    // "users" begins with the right password but must fail as a whole. The Enter after it closes
    // its message, so the screen is clear for the next check.
    machine.Type("\n\nusers\n\n");
    EXPECT_FALSE(machine.Shows("Invalid Password"));
    machine.Type("three\n");
    // The right password comes after the last try and must no longer help.
    machine.Type("\nuser\n");
    EXPECT_EQ(WaitForBoot(), "");
    EXPECT_TRUE(machine.Shows("Invalid Password"));
    EXPECT_TRUE(machine.Shows("The system is halted. Please restart the computer."));
    EXPECT_EQ(machine.log.Count(kMajorError, 0x03051001), 1u);
    EXPECT_FALSE(machine.HasVariable(u"SystemAccess"));

    const std::string french = "fr-FR";
    machine.nvram.Set(u"PlatformLang", EFI_GLOBAL_VARIABLE, sim::Bytes(french.begin(), french.end() + 1));
    machine.PowerOn();
    // The halt message follows PlatformLang, so the same three failures now end in French.
    machine.Type("one\n\ntwo\n\nthree\n");
    EXPECT_EQ(WaitForBoot(), "");
    EXPECT_TRUE(machine.Shows("Le système est arrêté. Veuillez redémarrer l'ordinateur."));
}

TEST_F(PasswordTest, ALonePasswordGrantsEverythingWhereItIsAskedFor) {
    SetPasswords(u"", u"admin");
    machine.PowerOn();
    // An administrator's password alone does not hold up the boot. The prompt appears only once
    // setup is asked for.
    EXPECT_FALSE(machine.Shows("Enter Password"));
    machine.Press(Key::Delete);
    ASSERT_TRUE(machine.WaitFor("Enter Password"));
    // A bare Enter is no match for the password, and a second one goes on to the next try.
    // Backspace then turns "admix" into "admi", and the "n" completes it.
    machine.Type("\n\nadmix");
    machine.Press(Key::Backspace);
    machine.Type("n\n");
    EXPECT_TRUE(WaitForSetup());
    EXPECT_EQ(SystemAccess(), 0);

    // As factory tools stored it for earlier versions: in capitals, not encoded.
    machine.nvram.Delete(kPasswordRecordName);
    // The bytes P, 0, W, with zeros after them, are "PW" in UTF-16, whose low byte comes first.
    machine.SetVariable(kPasswordRecordName, ZELVKTSetupGuid, SETUP_PASSWORD_RECORD{.userPassword = {'P', 0, 'W'}});
    machine.PowerOn();
    machine.Type("pw\n");
    // With no administrator's password to stand above it, the user's password gives full access.
    EXPECT_EQ(gAccessLevel, ACCESS_LEVEL_ADMIN);
}

TEST_F(PasswordTest, ThePlatformMayWaiveThePowerOnPasswordUnlessTheUserInsists) {
    sim::SystemHooks hooks(machine);
    // The platform's policy lets the user's password be skipped at power-on, so a prompt in this
    // test can come only from CheckUserPSW.
    hooks.passwordPolicy.waiveUserPassword = 1;
    SetPasswords(u"user", u"");
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "System 1");

    // Only as the platform leaves it: the operating system could leave the same with runtime access.
    machine.SetVariable(u"CheckUserPSW", CheckUserPswGuid, uint8_t{1}, kVariableNvBsRt);
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "System 1");
    EXPECT_FALSE(machine.HasVariable(u"CheckUserPSW"));

    // The same value as before, but without runtime access. Now it counts and overrides the
    // platform's waiver.
    machine.SetVariable(u"CheckUserPSW", CheckUserPswGuid, uint8_t{1}, kVariableNvBs);
    machine.PowerOn();
    EXPECT_TRUE(machine.Shows("Enter Password"));
}

TEST_F(PasswordTest, CutRecordsAreWidenedBeforeTheBootAndKeepWhatTheyHold) {
    machine.EditVariable<SETUP_DATA>(u"Setup", [](auto& setup) { setup.fastBoot = 1; });
    // Taken while the variable is still whole, as the value that the repair has to arrive at.
    const SETUP_DATA setup = machine.Variable<SETUP_DATA>(u"Setup");
    // The cut falls right behind fastBoot, which makes the changed field the last byte that
    // survives.
    machine.nvram.Find(u"Setup")->data.resize(offsetof(SETUP_DATA, fastBoot) + 1);
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "System 1");
    // The rest of it comes from the defaults, which here are what the board first stored.
    EXPECT_EQ(machine.VariableBytes(u"Setup"), Bytes(BytesOf(setup).begin(), BytesOf(setup).end()));
    // The contents would look the same if they were rewritten in every boot, so the writes are
    // counted.
    const size_t writes = machine.nvram.WritesTo(u"Setup");
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "System 1");
    EXPECT_EQ(machine.nvram.WritesTo(u"Setup"), writes) << "once repaired, it is left alone";

    SetPasswords(u"", u"admin");
    // Only the last byte goes, the one for quietBoot, and both passwords are still whole.
    machine.nvram.Find(kPasswordRecordName)->data.pop_back();
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "System 1");
    const auto record = machine.Variable<SETUP_PASSWORD_RECORD>(kPasswordRecordName);
    EXPECT_TRUE(PasswordHashMatches(u"admin", record.adminPassword));
    // An unset password stays all zeros and is not replaced by the hash of an empty text.
    EXPECT_EQ(record.userPassword, SETUP_PASSWORD_RECORD::Password{});
}

TEST_F(PasswordTest, AnOldRecordKeepsItsPasswordsHashedAndOutOfTheSystemsReach) {
    // Set first, because SetPasswords builds a new record and carries over only quietBoot from the
    // one in place.
    SetQuietBoot(QUIET_BOOT_ON);
    SetPasswords(u"same", u"same");
    const auto old = machine.Variable<SETUP_PASSWORD_RECORD>(kPasswordRecordName);
    machine.PowerOn();
    machine.Type("SAME\n");
    // The entry fits both passwords, and the higher access wins.
    EXPECT_EQ(SystemAccess(), 0);

    EXPECT_EQ(machine.nvram.Find(kPasswordRecordName)->attributes, kVariableNvBs);
    const auto record = machine.Variable<SETUP_PASSWORD_RECORD>(kPasswordRecordName);
    EXPECT_EQ(record.quietBoot, QUIET_BOOT_ON);
    for (const auto& [stored, before] :
         {std::pair(record.userPassword, old.userPassword), {record.adminPassword, old.adminPassword}}) {
        EXPECT_NE(stored, before);
        // Stored as "same", typed as "SAME" and matched as "Same": the hash does not depend on the
        // case.
        EXPECT_TRUE(PasswordHashMatches(u"Same", stored));
        EXPECT_FALSE(PasswordHashMatches(u"sam", stored));
    }
    // Each has a salt of its own, so equal passwords do not show as equal.
    EXPECT_NE(record.userPassword, record.adminPassword);
}

// The copy lies within the operating system's reach, and restoring it never takes the passwords anyway.
TEST_F(PasswordTest, UserDefaultsHoldNoPasswords) {
    const Bytes recordName = sim::ToBytes({reinterpret_cast<const char*>(kPasswordRecordName), 2 * 11});
    // Finds the password record inside the saved copy by its name. The name starts 22 bytes into
    // the record and the value 102 bytes into it, so the passwords begin 80 bytes after the place
    // where the name is found.
    const auto passwordsInCopy = [&] {
        const Bytes copy = machine.VariableBytes(u"UserDefaults");
        const auto name = std::ranges::search(copy, recordName).begin();
        const auto value = name - 22 + 102;  // The record's header, then its value.
        return Bytes(value, value + kPasswordBytes);
    };
    SetPasswords(u"", u"admin");
    machine.PowerOn();
    machine.Press(Key::Delete);
    ASSERT_TRUE(machine.WaitFor("Enter Password"));
    machine.Type("admin\n");
    ASSERT_TRUE(WaitForSetup());
    EXPECT_EQ(machine.Call(SaveUserDefaults), EFI_SUCCESS);
    EXPECT_EQ(passwordsInCopy(), Bytes(kPasswordBytes, 0));

    // As earlier versions saved it, with the masked password that their record held.
    SetPasswords(u"", u"admin");
    const Bytes masked = machine.VariableBytes(kPasswordRecordName);
    Bytes& copy = machine.nvram.Find(u"UserDefaults")->data;
    std::ranges::copy_n(masked.begin(), kPasswordBytes, std::ranges::search(copy, recordName).begin() - 22 + 102);
    // Shows that the masked bytes did land in the copy. Without this, the last check could pass on
    // a copy that never held a password.
    ASSERT_NE(passwordsInCopy(), Bytes(kPasswordBytes, 0));
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "System 1");
    EXPECT_EQ(passwordsInCopy(), Bytes(kPasswordBytes, 0));
}

// Before passwords were kept out of its reach, the operating system could clear the record or fill it with bytes
// that no prompt takes.
TEST_F(PasswordTest, ARecordThatNoPromptCouldMatchLocksNobodyOut) {
    for (const uint8_t filler : {0x00, 0xFF}) {
        Bytes planted(sizeof(SETUP_PASSWORD_RECORD), filler);
        // The last byte is quietBoot. It gets a valid value, so only the password bytes are junk.
        planted.back() = QUIET_BOOT_OFF;
        machine.nvram.Delete(kPasswordRecordName);
        machine.nvram.Set(kPasswordRecordName, ZELVKTSetupGuid, planted, kVariableNvBsRt);
        machine.PowerOn();
        machine.Press(Key::Delete);
        EXPECT_TRUE(WaitForSetup()) << int{filler};
        EXPECT_FALSE(machine.Shows("Enter Password"));
        // Both fillers end as zeros, which is how a record without passwords looks, and so setup
        // opened without a prompt.
        EXPECT_EQ(machine.VariableBytes(kPasswordRecordName), Bytes(sizeof(SETUP_PASSWORD_RECORD), 0));
    }
}

}  // namespace
