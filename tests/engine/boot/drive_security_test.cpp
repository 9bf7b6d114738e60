/*
 * Tests a password on the second disk, from the prompt at power-on to the state in which the drive
 * meets the boot. A password goes onto the drive through its security protocol or setup's own
 * functions, and typed keys answer the prompts. The drive's status word and a read of its first
 * sector then tell whether it is open. "System 1" lies on the first disk, so it boots even when
 * the second disk stays locked.
 */
#include "engine/boot/security/hdd_security.h"
#include "engine/core/hii_strings.h"
#include "platform/uefi/protocols/block_io.h"
#include "tests/engine/boot/boot_test.h"

namespace {

class DriveSecurityTest : public BootTest {
protected:
    DriveSecurityTest() {
        AddSystems({1});
        machine.Disk(1).model = "M";
    }

    HddSecurityProtocol* Provider() { return machine.handles.Find<HddSecurityProtocol>(machine.Disk(1).handle); }
    uint16_t Status() {
        uint16_t status = 0;
        Provider()->ReturnSecurityStatus(Provider(), &status);
        return status;
    }

    // Straight on the drive, in the bytes that it takes.
    void Protect(uint16_t control, std::string password) {
        // Zeros fill the text to the full password length and one byte more, so "ABC" goes out as
        // three capitals followed by zeros.
        password.resize(kHddPasswordLength + 1);
        ASSERT_EQ(Provider()->SetPassword(Provider(), control, sim::ToBytes(password).data(), 0), EFI_SUCCESS);
    }

    EFI_STATUS ReadFirstSector() {
        auto* disk = machine.handles.Find<EFI_BLOCK_IO_PROTOCOL>(machine.Disk(1).handle);
        Bytes sector(disk->Media->BlockSize);
        return disk->ReadBlocks(disk, disk->Media->MediaId, 0, sector.size(), sector.data());
    }
};

// The password is stored in capitals and typed in small letters, so this passes only if the prompt
// changes the case before the drive gets the text.
TEST_F(DriveSecurityTest, ALockedDriveIsAskedForUnlockedAndFrozenBeforeTheBoot) {
    Protect(HDD_CONTROL_USER, "ABC");
    machine.pool.WatchFor(u"abc");
    machine.PowerOn();
    EXPECT_TRUE(machine.Shows("HDD1:M"));
    EXPECT_TRUE(machine.Shows("Enter User password:"));
    machine.Type("abc\n");
    // An exact match, so neither the locked nor the frozen bit may be set yet. The freeze shows
    // only after the boot below.
    EXPECT_EQ(Status(), HDD_STATUS_SUPPORTED | HDD_STATUS_ENABLED);
    EXPECT_EQ(machine.Variable<HDD_SECURITY_PAGE_DATA>(u"IDESecDev").driveCount, 2);
    // The provider sees the drive through the records that setup handed it.
    ASSERT_EQ(*Provider()->driveCount, 2);
    const HDD_SECURITY_DRIVE& record = (*Provider()->driveRecords)[1];
    EXPECT_EQ(record.device, machine.Disk(1).handle);
    EXPECT_EQ(record.locked, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(record.password), "ABC");
    EXPECT_EQ(WaitForBoot(), "System 1");
    // A frozen drive refuses password changes until its next power cycle, so the system that boots
    // cannot set one.
    EXPECT_TRUE(Status() & HDD_STATUS_FROZEN);
    EXPECT_EQ(ReadFirstSector(), EFI_SUCCESS);
    EXPECT_FALSE(machine.pool.SecretWasFreed());
}

TEST_F(DriveSecurityTest, AfterFiveFailuresTheDriveStaysLocked) {
    Protect(HDD_CONTROL_USER, "ABC");
    Protect(HDD_CONTROL_MASTER, "MASTER");
    machine.PowerOn();
    // Each try is a text and Enter, and the second Enter closes the message. Three wrong tries use
    // up the User prompt, and the Master prompt follows.
    machine.Type("1\n\n2\n\n3\n\n");
    EXPECT_TRUE(machine.Shows("Enter Master password:"));
    // The User password counts as wrong at the Master prompt. This makes the fourth and fifth
    // failures, 3 + 2, and the drive is given up.
    machine.Type("abc\n\n5\n");
    EXPECT_TRUE(machine.Shows("Invalid Password. HDD is Locked"));
    machine.Press(Key::Enter);
    EXPECT_EQ(machine.log.Count(kMajorError, 0x03051004), 1u);
    EXPECT_EQ(WaitForBoot(), "System 1");
    EXPECT_TRUE(Status() & HDD_STATUS_LOCKED);
    EXPECT_EQ(ReadFirstSector(), EFI_DEVICE_ERROR);

    machine.PowerOn();
    machine.Press(Key::Escape);
    // Four wrong entries leave one of the five, and the Master password comes just in time.
    machine.Type("1\n\n2\n\n3\n\n4\n\nmaster\n");
    EXPECT_FALSE(Status() & HDD_STATUS_LOCKED);
    EXPECT_TRUE(GetHddSecurityDrive(1)->unlockedWithMaster);
}

TEST_F(DriveSecurityTest, ADriveThatHasCountedTooManyFailuresNeedsAPowerCycle) {
    Protect(HDD_CONTROL_USER, "ABC");
    // The failures reach the drive before the firmware asks for anything. An ATA drive counts them
    // itself and after five takes no password, not even the right one, until its power is cut.
    machine.BeforeDriver([&] {
        const Bytes wrong(kHddPasswordLength + 1, 'X');
        for (int i = 0; i < 5; ++i) Provider()->UnlockPassword(Provider(), HDD_CONTROL_USER, wrong.data());
    });
    machine.PowerOn();
    EXPECT_TRUE(machine.Shows("Power-off the system and then power it on to unlock the drive"));
    machine.Press(Key::Enter);
    EXPECT_EQ(WaitForBoot(), "System 1");
}

// Without a drive password the record's name is free, and the operating system can work it out from the serial.
TEST_F(DriveSecurityTest, ARecordThatTheSystemCouldHaveWrittenLocksNoDriveAndIsDeleted) {
    Protect(HDD_CONTROL_USER, "ransom1");
    const auto record = std::ranges::find_if(machine.nvram.variables, [](const sim::Variable& variable) {
        return variable.guid == DriveLockGuid && variable.name.starts_with(kDriveLockRecordPrefix);
    });
    ASSERT_NE(record, machine.nvram.variables.end());
    // Copied, because the boot deletes the record and the iterator cannot be used afterwards.
    const std::u16string name = record->name;
    // Only the attributes change. The contents are still those of a real lock, so runtime access
    // alone must be what disqualifies the record.
    record->attributes = kVariableNvBsRt;
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "System 1");
    EXPECT_FALSE(Status() & (HDD_STATUS_ENABLED | HDD_STATUS_LOCKED));
    EXPECT_EQ(ReadFirstSector(), EFI_SUCCESS);
    EXPECT_FALSE(machine.HasVariable(name, DriveLockGuid));
}

TEST_F(DriveSecurityTest, LongTextsAreCutOrRefused) {
    machine.Disk(1).model = std::string(40, 'M');
    const std::u16string longest(kHddPasswordLength, u'A');
    machine.PowerOn();
    HDD_SECURITY_DRIVE& drive = *GetHddSecurityDrive(1);
    EXPECT_EQ(SetupText(drive.displayName), u"HDD1:" + std::u16string(24, u'M'));
    EXPECT_FALSE(SetHddPassword(1, longest + u'A', true));
    ASSERT_TRUE(SetHddPassword(1, longest, true));
    // The first characters are the right password, so this entry would pass if it were cut to the
    // limit instead of refused.
    EXPECT_EQ(UnlockHddPassword(longest + u'A', drive, true), EFI_ACCESS_DENIED);
    EXPECT_EQ(UnlockHddPassword(longest, drive, true), EFI_SUCCESS);
    // An empty text removes the password, which clears the enabled bit and leaves only the
    // supported one.
    EXPECT_TRUE(SetHddPassword(1, u"", true));
    EXPECT_EQ(Status(), HDD_STATUS_SUPPORTED);
}

}  // namespace
