/*
 * Scans the file systems of a simulated machine with one USB stick and uses the resulting list to
 * open, write, read and list files on it. A path names its drive by a number that counts all file
 * systems, while the list itself decides which of them may be opened. The list is taken once, so a
 * test that changes the drives scans again. Failures are forced in the file system or in the
 * memory pool, and must leave no open handle and no partial result.
 */
#include "gui/setup/drives/folder_browser.h"
#include "tests/sim/machine.h"

namespace {

using namespace sim;
using Names = std::vector<std::u16string>;

class DrivesTest : public MachineTest {
protected:
    DrivesTest() {
        machine.PowerOn(Boot::FirmwareOnly);
        drives = ScanUsbDrives();
    }

    FileSystem& Files() { return machine.Stick().files; }
    USB_DRIVE_LIST drives;
};

TEST_F(DrivesTest, LabelsCountUsbDrivesWhilePathsCountFileSystems) {
    EXPECT_EQ(drives.fsSizeNames.at(2), u"fs2:\\ [1024 MB]");
    EXPECT_EQ(drives.usbNames, Names{u"fs2:\\"});
    EXPECT_EQ(drives.usbLabels, Names{u"fs0:\\ [USB 1024 MB]"});

    // Without its info the stick has no size to show, so the label falls back to the path. A
    // volume that cannot be opened is not offered, but it still counts among the three file
    // systems, so the numbers of others do not shift.
    Files().Fail(FileSystem::Operation::GetInfo);
    EXPECT_EQ(ScanUsbDrives().usbLabels, Names{u"fs2:\\"});
    Files().Fail(FileSystem::Operation::OpenVolume);
    EXPECT_EQ(ScanUsbDrives().fsNames.size(), 3u);
    EXPECT_TRUE(ScanUsbDrives().usbNames.empty());
}

TEST_F(DrivesTest, AUsbDiscIsNoUsbDrive) {
    machine.PowerOff();
    machine.AddStick("Optical Drive").isDisc = true;
    machine.PowerOn(Boot::FirmwareOnly);
    drives = ScanUsbDrives();
    // The disc counts as a fourth file system but is not offered as a drive.
    EXPECT_EQ(drives.fsNames.size(), 4u);
    EXPECT_EQ(drives.usbNames, Names{u"fs2:\\"});
}

TEST_F(DrivesTest, FilesAreWrittenAndReadWholeOrReportedAsFailed) {
    const Bytes content(5000, 7);
    EXPECT_EQ(WriteWholeFile(OpenDriveFile(drives, u"fs2:\\a.bin", kCreateFileMode), content), content.size());
    EXPECT_EQ(Files().Read(u"\\a.bin"), content);
    EXPECT_TRUE(std::ranges::equal(ReadWholeFile(OpenDriveFile(drives, u"fs2:\\a.bin")), content));
    // The last number is 2 more than 64 bits hold.
    for (const char16_t* path : {u"fs1:\\a.bin", u"fs3:\\a.bin", u"fs2:", u"fs18446744073709551618:\\a.bin"}) {
        EXPECT_FALSE(OpenDriveFile(drives, path));
    }
    for (const auto operation : {FileSystem::Operation::Write, FileSystem::Operation::Flush}) {
        Files().Fail(operation);
        // A failed flush counts like a failed write: the result is 0, not the number of bytes
        // handed over.
        EXPECT_EQ(WriteWholeFile(OpenDriveFile(drives, u"fs2:\\b.bin", kCreateFileMode), content), 0u);
    }
    EXPECT_EQ(Files().OpenHandles(), 0u);
}

TEST_F(DrivesTest, AListingThatMemoryCannotHoldIsAFailure) {
    for (int i = 0; i < 300; ++i) Files().Write(sim::ToUtf16("\\many\\" + std::to_string(i) + ".cap"), {1});
    DIRECTORY_LISTING listing;
    const auto list = [&] { return ListDirectory(drives, u"fs2:\\many\\", {u".cap", u""}, listing); };
    ASSERT_EQ(list(), EFI_SUCCESS);
    EXPECT_EQ(listing.size(), 301u);
    EXPECT_EQ(ListDirectory(drives, u"fs2:\\none\\", {u".cap", u""}, listing), EFI_NOT_FOUND);
    machine.pool.FailLargerThan(8192);  // the list's growth, not a name or an entry
    EXPECT_EQ(machine.Call(list), EFI_OUT_OF_RESOURCES);
    // The entries read before memory ran out must not remain, or a part would pass for the whole
    // folder.
    EXPECT_TRUE(listing.empty());
    machine.pool.StopFailing();
    EXPECT_EQ(Files().OpenHandles(), 0u);
}

TEST_F(DrivesTest, TheBrowserListsLongNamesButRefusesAPathThatIsTooLong) {
    const std::u16string outer = std::u16string(200, u'o') + u"\\";
    const std::u16string fitting = std::u16string(142, u'f') + u"\\";
    // With the drive and the outer folder, a folder of 142 characters gives a path of 5 + 201 +
    // 143 = 349 characters, which is accepted. The one with 143 makes 350 and is refused, though
    // it is still listed.
    Files().MakeFolder(u"\\" + outer + std::u16string(143, u'x'));
    Files().Write(u"\\" + outer + fitting + u"a.cap", {1});
    FolderBrowser browser({u".cap", u".CAP"});
    browser.drives = drives;
    browser.Open(u"fs2:\\");
    browser.Choose(0);
    ASSERT_EQ(browser.Lines()->size(), 3u);
    browser.Choose(1);
    EXPECT_EQ(browser.Path(), u"fs2:\\" + outer);
    browser.Choose(2);
    EXPECT_EQ(browser.Choose(1).file, u"fs2:\\" + outer + fitting + u"a.cap");
}

TEST_F(DrivesTest, AListingThatDoesNotFitIsNotShownInPart) {
    constexpr size_t kFiles = 2000;
    for (size_t i = 0; i < kFiles; ++i) Files().Write(u"\\update-" + ToUtf16(std::to_string(i)) + u".cap", {1});
    DIRECTORY_LISTING listing;
    machine.pool.FailLargerThan(64 * 1024);
    EXPECT_EQ(ListDirectory(drives, u"fs2:\\", {u".cap", u".CAP"}, listing), EFI_OUT_OF_RESOURCES);
    EXPECT_TRUE(listing.empty());
    machine.pool.StopFailing();
    // The same call succeeds once memory is available, so the failure above came from the pool and
    // not from the files.
    ASSERT_EQ(ListDirectory(drives, u"fs2:\\", {u".cap", u".CAP"}, listing), EFI_SUCCESS);
    EXPECT_EQ(listing.size(), kFiles);
}

}  // namespace
