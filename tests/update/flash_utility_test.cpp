/*
 * Drives the flash utility in a simulated machine through its screen, keys and pointer, from the
 * setup form or from a boot that goes straight into it. The fixture puts a valid update file on
 * the stick; a test then changes files, drives or results, opens the utility, passes the method
 * dialog into the file browser and answers the questions that lead to a flash. The outcome is read
 * from the screen texts, the bytes that were flashed and the machine's resets.
 */
#include <chrono>
#include <ctime>

#include "gui/setup/drives/drive_files.h"
#include "gui/setup/items/page_display.h"
#include "gui/toolkit/application.h"
#include "gui/toolkit/controls/list_box.h"
#include "platform/build_settings.h"
#include "platform/runtime/text.h"
#include "platform/uefi/protocols/console_control.h"
#include "tests/gui/setup/page_boxes.h"
#include "tests/sim/screen_text.h"
#include "tests/update/update_test.h"
#include "update/flash/flash_page_keys.h"
#include "update/flash/method_page_keys.h"

namespace {

using namespace sim;

// NEW.CAP is the first entry in the root of the stick, and the browser lists entries in the order
// in which the file system holds them. Tests that step through the list by keys count on that
// order.
class FlashUtilityTest : public UpdateTest {
protected:
    FlashUtilityTest() { Files().Write(u"\\NEW.CAP", update); }

    FileSystem& Files() { return machine.Stick().files; }

    void OpenBrowser() {
        OpenUtility();
        machine.Click("Next");
    }

    // Stops once the reading is confirmed; the caller deals with the message or the question about
    // flashing that comes next.
    void ReadFile(std::string_view name) {
        machine.Click(name);
        EXPECT_TRUE(machine.Shows("Do you want to read this file?"));
        machine.Click("Yes");
    }

    // The disk holds a system to boot, so that a test can tell leaving for the system from a
    // reset. The boot mode has to be in the tables before the machine is switched on. The ASSERT
    // ends just this helper: the test goes on after it fails.
    void BootInMode(EFI_BOOT_MODE mode) {
        machine.PowerOff();
        machine.AddDisk("Disk").files.Write(EFI_REMOVABLE_MEDIA_FILE_NAME, machine.images.OperatingSystem("System"));
        machine.tables.bootMode = mode;
        machine.PowerOn();
        ASSERT_TRUE(machine.WaitFor("QUOR YV Flash 3 Utility", 20s)) << machine.ScreenText();
        machine.Settle();
    }
};

// Each box within its parent. A text item is as high as its text, a list as its lines, a label with its icon above
// its text as both, and one with its icon beside its text as wide as both. The rule stands between the rows beside it
// rather than through the one below.
constexpr PlacedBox kFlashTable[] = {
    {kFlashRoot, 0, 0, 1024, 768, kNoKey},
    {kFlashBackground, 0, 0, 1024, 768, kFlashRoot},
    {kFlashLogo, 19, 15, 67, 14, kFlashRoot},
    {kFlashTitleStrip, 105, 14, 360, 19, kFlashRoot},
    {kFlashTitle, 47, 70, 1024, kFits, kFlashRoot},
    {kFlashIcon, 47, 108, 17, 17, kFlashRoot},
    {kFlashHeading, 69, 110, 1024, kFits, kFlashRoot},
    {kFlashRunningModel, 105, 135, 1024, kFits, kFlashRoot},
    {kFlashRunningVersion, 400, 135, 1024, kFits, kFlashRoot},
    {kFlashRunningDate, 818, 135, 1024, kFits, kFlashRoot},
    {kFlashPath, 47, 175, 1024, kFits, kFlashRoot},
    {kFlashDriveHeading, 80, 206, 1024, kFits, kFlashRoot},
    {kFlashFolderHeading, 315, 206, 1024, kFits, kFlashRoot},
    {kFlashInternetBox, 90, 230, 230, 20, kFlashRoot},
    {kFlashInternetStatus, 0, 0, kFits, 20, kFlashInternetBox},
    {kFlashInternetRule, 90, 250, 180, 10, kFlashRoot},
    {kFlashStorageBox, 90, 265, 230, 20, kFlashRoot},
    {kFlashStorageIcon, 0, 5, 18, 18, kFlashStorageBox},
    {kFlashStorageHeading, 23, 5, 210, kFits, kFlashStorageBox},
    {kFlashDriveBox, 90, 290, 230, 180, kFlashRoot},
    {kFlashFolderBox, 320, 230, 230, 660, kFlashRoot},
    {kFlashDriveList, 10, 0, 180, kFits, kFlashDriveBox},
    {kFlashFileList, 0, 0, 660, kFits, kFlashFolderBox},
    {kFlashFileBox, 42, 487, 940, 83, kFlashRoot},
    {kFlashFileIcon, 20, 11, 17, 17, kFlashFileBox},
    {kFlashFileHeading, 43, 13, 1024, kFits, kFlashFileBox},
    {kFlashFileModel, 63, 38, 1024, kFits, kFlashFileBox},
    {kFlashFileVersion, 358, 38, 1024, kFits, kFlashFileBox},
    {kFlashFileDate, 728, 38, 1024, kFits, kFlashFileBox},
    {kFlashHelpBox, 40, 585, 940, 105, kFlashRoot},
    {kFlashHelpIcon, 4, 5, 26, 26, kFlashHelpBox},
    {kFlashHelpHeading, 35, 9, 1024, kFits, kFlashHelpBox},
    {kFlashHelpText, 35, 34, 1024, kFits, kFlashHelpBox},
    {kFlashStatus, 100, 620, 1024, kFits, kFlashRoot},
    {kFlashBar, 100, 640, 770, 20, kFlashRoot},
    {kFlashExitBox, 885, 714, 120, 35, kFlashRoot},
    {kFlashExitButton, 0, 0, 120, 35, kFlashExitBox},
};

// The dialog is centred on the page: 256 + 512 + 256 = 1024. The band has the dialog's top and
// height but runs across the whole width.
constexpr PlacedBox kMethodTable[] = {
    {kMethodRoot, 0, 0, 1024, 768, kNoKey},
    {kMethodBand, 0, 229, 1024, 340, kMethodRoot},
    {kMethodDialog, 256, 229, 512, 340, kMethodRoot},
    {kMethodTitle, 20, 10, 512, kFits, kMethodDialog},
    {kMethodQuestion, 20, 44, 512, kFits, kMethodDialog},
    {kMethodRule, 20, 74, 472, 34, kMethodDialog},
    {kMethodRow, 0, 118, 512, 150, kMethodDialog},
    {kMethodStorage, 60, 10, 150, kFits, kMethodRow},
    {kMethodDivider, 255, 5, 4, 115, kMethodRow},
    {kMethodInternet, 340, 10, 150, kFits, kMethodRow},
    {kMethodNext, 380, 300, 130, 35, kMethodDialog},
};

class FlashPageGeometryTest : public FlashUtilityTest, public testing::WithParamInterface<sim::Point> {};

TEST_P(FlashPageGeometryTest, ItemsStandWhereTheTablesSayAndShowTheirWholeTexts) {
    const auto [width, height] = GetParam();
    // Set before the utility is opened: with a single mode, there is no other size to choose.
    machine.display.modes = {{static_cast<uint32_t>(width), static_cast<uint32_t>(height)}};
    machine.display.startMode = 0;
    OpenUtility();
    const auto expectWholeTexts = [&](const char* page) {
        Screenshot("flash_" + std::string(page) + "_" + std::to_string(width));
        for (const ShownText& cut : CutTexts()) ADD_FAILURE() << page << ": \"" << cut.text << "\" is cut short";
    };
    ASSERT_TRUE(machine.Shows("via Internet"));
    // Both tables are checked at once: gCurrentPage is the flash page, which stays laid out
    // beneath the open dialog, and gShownPage is the dialog itself.
    machine.Call([] {
        ExpectPageBoxes(*gCurrentPage, WithBoardLogo(kFlashTable, kFlashLogo));
        ExpectPageBoxes(*gShownPage, kMethodTable);
    });
    expectWholeTexts("method");
    // A file is read and its flashing declined, which leaves the file's model, version and date on
    // the page. Without them the second check for cut texts would pass over those fields.
    machine.Click("Next");
    ReadFile("NEW.CAP");
    machine.Click("No");
    EXPECT_TRUE(ShowsExactly("Model: NEW-MODEL"));
    expectWholeTexts("page");
}

INSTANTIATE_TEST_SUITE_P(Screens, FlashPageGeometryTest, testing::Values(Point{1024, 768}, Point{1920, 1080}),
                         [](const auto& info) { return std::to_string(info.param.x); });

TEST_F(FlashUtilityTest, BrowsesFoldersAndListsOnlyUpdateFiles) {
    Files().Write(u"\\A\\B\\old.cap", Bytes(1234));
    Files().Write(u"\\x.txt", {1});
    OpenUtility();
    Screenshot("flash_method");
    machine.Press(Key::Enter);
    const std::string version = std::string(kVersionMajor) + kVersionMinor;
    // Two blanks after the colon tell the running firmware's model and version from those of a
    // chosen file, which have one.
    for (const std::string& text : {"Model:  " + std::string(kBoardModel), "Version:  " + version,
                                    "Date: " + std::string(kBuildDate), std::string("File Path: fs0:\\")}) {
        EXPECT_TRUE(ShowsExactly(text)) << text << machine.ScreenText();
    }
    EXPECT_TRUE(machine.Shows("<DIR>        A"));
    EXPECT_FALSE(machine.Shows("x.txt"));
    Screenshot("flash_page");

    // The first Enter goes from the drive to its list. There NEW.CAP stands before A, having been
    // written earlier, so one Down reaches the folder.
    machine.Press({Key::Enter, Key::Down, Key::Enter});
    EXPECT_TRUE(ShowsExactly("File Path: fs0:\\A\\")) << machine.ScreenText();
    machine.Click("<DIR>        B");
    EXPECT_TRUE(machine.Shows("           1234        old.cap"));
    machine.Click("<DIR>        ..");
    EXPECT_TRUE(ShowsExactly("File Path: fs0:\\A\\"));
    machine.Click("<DIR>        ..");
    EXPECT_TRUE(ShowsExactly("File Path: fs0:\\"));
    EXPECT_EQ(Files().OpenHandles(), 0u);
}

TEST_F(FlashUtilityTest, EveryFolderThatOpensListsItsWayBackAndADeeperOneIsRefusedWithAMessage) {
    // Thirty characters each: the eighth folder's path is 253 characters long, the ninth's 284 and the twelfth's 377.
    std::vector<std::string> names;
    std::u16string path;
    for (int depth = 0; depth < 12; ++depth) {
        // The leading zero keeps all names at thirty characters, so with its backslash each level
        // makes the path 31 longer.
        names.push_back((depth < 10 ? "0" : "") + std::to_string(depth) + "_" + std::string(27, 'x'));
        path += u"\\" + ToUtf16(names.back());
    }
    Files().MakeFolder(path);
    const auto enter = [&](int depth) { machine.Click("<DIR>        " + names[depth]); };
    // Looks for the next folder's name too, so `depth` may be 10 at most: names[11] is the last.
    const auto isIn = [&](int depth) {
        return machine.Shows("<DIR>        ..") && machine.Shows("<DIR>        " + names[depth + 1]);
    };

    // The file system now refuses the ninth folder: 253 characters fit into 260 and 284 do not.
    Files().longestPath = 260;
    OpenBrowser();
    machine.Press(Key::Enter);
    for (int depth = 0; depth < 8; ++depth) {
        enter(depth);
        ASSERT_TRUE(isIn(depth)) << depth << machine.ScreenText();
    }
    enter(8);
    EXPECT_TRUE(machine.Shows("This folder cannot be opened."));
    machine.Click("Ok");
    // A refusal leaves the list of the folder that was open.
    EXPECT_TRUE(isIn(7));

    // Zero lifts the file system's limit, so the next refusal is the utility's own. It has a
    // different message and falls between the eleventh folder's 346 characters, which open, and
    // the twelfth's 377.
    Files().longestPath = 0;
    for (int depth = 8; depth < 11; ++depth) {
        enter(depth);
        ASSERT_TRUE(isIn(depth)) << depth;
    }
    enter(11);
    EXPECT_TRUE(machine.Shows("The path of this folder is too long."));
    Screenshot("flash_path_too_long");
    machine.Click("Ok");
    EXPECT_TRUE(isIn(10));
    machine.Click("<DIR>        ..");
    EXPECT_TRUE(isIn(9));
}

TEST_F(FlashUtilityTest, TheChosenLineIsTakenFromTheFolderAsItIsNow) {
    OpenBrowser();
    machine.Press(Key::Enter);
    EXPECT_TRUE(machine.Shows("NEW.CAP"));
    // Removing NEW.CAP and writing it again puts it behind the new folder. The screen still has it
    // on the first line, but the first entry is now A, so Enter opens A and asks nothing about a
    // file.
    Files().Remove(u"\\NEW.CAP");
    Files().MakeFolder(u"\\A");
    Files().Write(u"\\NEW.CAP", update);
    machine.Press(Key::Enter);
    EXPECT_TRUE(ShowsExactly("File Path: fs0:\\A\\"));
    EXPECT_FALSE(machine.Shows("Do you want to read this file?"));
}

// A folder as big as a camera's is opened, crossed with End and left as quickly as a small one.
TEST_F(FlashUtilityTest, AFolderOfTenThousandFilesOpensAndScrollsAtOnce) {
    constexpr int kFiles = 10000;
    for (int i = 0; i < kFiles; ++i) {
        const std::string number = std::to_string(100000 + i).substr(1);  // five digits
        Files().Write(ToUtf16("\\BIG\\F" + number + ".CAP"), {1});
    }
    OpenBrowser();
    machine.Press(Key::Enter);
    // The processor time that the host spends, which other work on the host does not stretch.
    const auto hostTime = [](const std::function<void()>& act) {
        const std::clock_t start = std::clock();
        act();
        return std::chrono::duration<double>(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    };
    // Alone it takes some 0.9 s under the sanitizers; fifteen test processes side by side stretch even processor time.
    constexpr auto kAtOnce = 1500ms;
    // Rows are made only for the lines in view, and bound to other lines as the list scrolls; a row bound to another
    // line shows that line's light, by the keys or by the pointer, and not the light of the line it showed before.
    const auto fileRows = [] {
        const GUI_ITEM* list = FindItemByKey(gShownPage->Root(), kFlashFileList);
        return list && list->widget ? static_cast<const CListBox*>(list->widget)->Rows()
                                    : std::span<CValueText* const>();
    };
    const auto rowsMade = [&] { return machine.Call([&] { return fileRows().size(); }); };
    const auto litFiles = [&] {
        return machine.Call([&] {
            std::vector<std::string> lit;
            for (const CValueText* row : fileRows()) {
                const std::string text = Narrow(row->GetTextView()->GetText());
                // A line ends in the file's name, so the text behind the last blank is the name.
                // Keys and pointer light a row separately and either counts, so a result of one
                // name also proves that no other row is lit.
                if (row->IsFocused() || row->IsHovered()) lit.push_back(text.substr(text.rfind(' ') + 1));
            }
            return lit;
        });
    };
    constexpr size_t kRowsForTheView = CListBox::kMaxVisibleRows + 1;
    EXPECT_LT(hostTime([&] { machine.Click("<DIR>        BIG"); }), kAtOnce);
    EXPECT_TRUE(ShowsExactly("File Path: fs0:\\BIG\\")) << machine.ScreenText();
    EXPECT_LE(rowsMade(), kRowsForTheView);
    EXPECT_LT(hostTime([&] { machine.Press(Key::End); }), kAtOnce);
    machine.Settle();
    Screenshot("flash_big_folder");
    EXPECT_TRUE(machine.Shows("F09999.CAP"));
    EXPECT_FALSE(machine.Shows("F00000.CAP"));
    EXPECT_EQ(litFiles(), std::vector<std::string>{"F09999.CAP"});
    // A page up from the last line brings in the ten before the view.
    machine.Press(Key::PageUp);
    machine.Settle();
    Screenshot("flash_big_folder_page_up");
    EXPECT_TRUE(machine.Shows("F09980.CAP")) << machine.ScreenText();
    // The line before F09980 is out of view, so the lit line is also the first one shown.
    EXPECT_FALSE(machine.Shows("F09979.CAP"));
    EXPECT_EQ(litFiles(), std::vector<std::string>{"F09980.CAP"});
    EXPECT_LE(rowsMade(), kRowsForTheView);
    // The pointer chooses the line that it is over.
    machine.Click("F09985.CAP");
    EXPECT_TRUE(machine.Shows("Do you want to read this file?"));
    machine.Click("No");
    // With the question closed, the light is on the clicked line alone: it has moved there from
    // F09980.
    EXPECT_EQ(litFiles(), std::vector<std::string>{"F09985.CAP"});

    // Back up from the top, where ".." stands.
    machine.Press(Key::Home);
    EXPECT_LT(hostTime([&] { machine.Click("<DIR>        .."); }), kAtOnce);
    EXPECT_TRUE(ShowsExactly("File Path: fs0:\\")) << machine.ScreenText();
}

// As many entries as the list can show, where memory cannot hold their listing or their lines: the folder shows as
// empty, with a word on why, and the machine goes on.
TEST_F(FlashUtilityTest, AFullFolderThatMemoryCannotHoldIsToldOfAndShownEmpty) {
    std::vector<std::u16string> names;
    // Starts at 1 because NEW.CAP is there already: together they are exactly kMostListedEntries.
    for (size_t i = 1; i < kMostListedEntries; ++i) names.push_back(ToUtf16("F" + std::to_string(100000 + i) + ".CAP"));
    Files().AddNewFiles(u"\\", names, {1});
    // Each line's text is small: only the block of all of them is refused.
    constexpr size_t kLinesBlock = kMostListedEntries * sizeof(std::u16string), kLargestBlock = 7 << 19;
    for (const bool listingFits : {false, true}) {
        SCOPED_TRACE(listingFits ? "the lines do not fit" : "the listing does not fit");
        machine.PowerOn();
        machine.Press(Key::Delete);
        ASSERT_TRUE(machine.WaitFor("Hardware Monitor", 10s));
        machine.Settle();
        machine.Click("Tool");
        // Set just before the click, so that the setup program is already up when allocations
        // begin to fail. Choosing the utility reads the folder at once, before the method dialog
        // is answered.
        listingFits ? machine.pool.FailSize(kLinesBlock) : machine.pool.FailLargerThan(kLargestBlock);
        machine.Click("YV Flash 3 Utility");
        EXPECT_TRUE(machine.Shows("This folder cannot be opened."));
        machine.pool.StopFailing();
        if (!listingFits) Screenshot("flash_folder_not_listed");
        EXPECT_FALSE(machine.IsHalted());
        machine.Press(Key::Enter);
        machine.Click("Next");
        EXPECT_TRUE(ShowsExactly("File Path: fs0:\\"));
        // The folder is not read again just because memory is back: its list stays empty, even of
        // NEW.CAP.
        EXPECT_FALSE(machine.Shows("NEW.CAP"));
    }
}

TEST_F(FlashUtilityTest, LeavingAsksAndReturnsToTheForm) {
    OpenBrowser();
    machine.Press(Key::Escape);
    EXPECT_TRUE(machine.Shows("Do you want to leave YV Flash 3?"));
    // Answering No has to return to the browser, or there would be no Exit button to click for the
    // second way out.
    machine.Click("No");
    machine.Click("Exit");
    machine.Click("Yes");
    EXPECT_TRUE(machine.Shows("O.C. Profile"));
    EXPECT_FALSE(machine.Shows("File Path"));
}

TEST_F(FlashUtilityTest, FlashesTheChosenFileAndResetsAfterFiveSeconds) {
    // Written again after the 300 others, NEW.CAP becomes the last line, which End reaches.
    Files().Remove(u"\\NEW.CAP");
    for (int i = 0; i < 300; ++i) Files().Write(ToUtf16("\\OTHER" + std::to_string(i) + ".CAP"), Bytes(i * i + 1));
    Files().Write(u"\\NEW.CAP", update);
    OpenBrowser();
    machine.Press({Key::Enter, Key::End});
    Screenshot("flash_long_folder");
    machine.Press({Key::Enter, Key::Enter});
    EXPECT_TRUE(machine.Shows("BIOS information:\n  Model: NEW-MODEL\n  Ver. 4700\n  Date: 06/18/2019"));
    EXPECT_TRUE(ShowsExactly("Version: 4700"));
    EXPECT_TRUE(flashed.empty());
    Screenshot("flash_question");

    std::vector<size_t> barWidths;
    // Runs at each step of the flash, while the progress is on the screen.
    duringFlash = [&] {
        EXPECT_TRUE(machine.Shows("Processing..."));
        EXPECT_TRUE(machine.Shows("File Path: fs0:\\NEW-MODEL-" + std::string(kUpdateFileTag) + "-4700.CAP"));
        EXPECT_FALSE(machine.Shows("Select or Load"));
        size_t width = 0;
        // Row 654 lies in the bar, which spans 640 to 660. The mask drops the pixel's top byte, so
        // only the fill colour is compared. Four steps fill 768 pixels in quarters of 192.
        for (int x = 0; x < 1024; ++x) width += (machine.display.Pixel(x, 654) & 0xFFFFFF) == 0xF08040;
        barWidths.push_back(width);
        if (barWidths.size() == 2) Screenshot("flash_progress");
    };
    // Cleared so that the value checked below has to come from this flash.
    options = 0;
    machine.Press(Key::Enter);
    ASSERT_TRUE(machine.WaitFor("Update successfully! System will be reset!", 2s));
    EXPECT_EQ(barWidths, (std::vector<size_t>{192, 384, 576, 768}));
    EXPECT_EQ(flashed, std::vector<Bytes>{update});
    EXPECT_EQ(options, 0x40101u);
    machine.Press(Key::Enter);  // The keyboard is locked.
    // The wait is checked from both sides: after three seconds no reset may have come, and after
    // two more there must be exactly one, a cold one.
    machine.RunFor(3s);
    EXPECT_EQ(machine.Resets(), 0);
    machine.RunFor(2s);
    EXPECT_EQ(machine.resetTypes, std::vector{EfiResetCold});
}

TEST_F(FlashUtilityTest, RefusedFilesAreNeverFlashed) {
    Files().Write(u"\\NOISE.CAP", Bytes(9000, 0x5A));
    Files().Write(u"\\CUT.CAP", Bytes(update.begin(), update.end() - 2048));
    Bytes emptyFile = FirmwareFile({1}, EFI_FV_FILETYPE_RAW, {});
    // A file header without contents is 24 bytes, so clearing the lowest size byte makes the size
    // 0. A reader that goes from file to file by size would not move on from it.
    emptyFile[20] = 0;  // Its size.
    Files().Write(u"\\ZERO.CAP", UpdateFile(FirmwareVolume({emptyFile}), "NEW-MODEL"));
    Bytes overstated = update;
    overstated[offsetof(FLASH_IMAGE_HEADER, fileSize)] += 1;  // Its header claims a byte more than it holds.
    Files().Write(u"\\LONG.CAP", overstated);
    const auto expectRefusal = [&](const char* file, const char* message) {
        ReadFile(file);
        EXPECT_TRUE(machine.Shows(message)) << file;
        machine.Press(Key::Enter);
    };
    OpenBrowser();
    for (const char* file : {"NOISE.CAP", "CUT.CAP", "ZERO.CAP", "LONG.CAP"})
        expectRefusal(file, "Selected file is not a UEFI BIOS!");
    // These four are turned down by their contents alone, before any image is started.
    EXPECT_TRUE(machine.images.started.empty());

    // The update is whole this time, but its driver is refused as an image. The user sees the same
    // message as for noise.
    machine.images.Refuse("flash driver");
    expectRefusal("NEW.CAP", "Selected file is not a UEFI BIOS!");
    EXPECT_TRUE(machine.images.started.empty());
    machine.images.StopRefusing();

    // Here the check itself answers, and its refusal has a message of its own.
    checkResult = EFI_UNSUPPORTED;
    expectRefusal("NEW.CAP", "Selected file is not a proper BIOS!");
    // Escape and Enter leave the utility; two more presses come back to the browser, one on the
    // setup item and one on Next.
    machine.Press({Key::Escape, Key::Enter, Key::Enter, Key::Enter});
    EXPECT_TRUE(machine.Shows("Model:  " + std::string(kBoardModel)))
        << "The refused image's driver does not speak for the board.";

    checkResult = EFI_SUCCESS;
    ReadFile("NEW.CAP");
    machine.Click("No");
    // The folder is read again before the file.
    Files().before = [](FileSystem::Operation operation, std::u16string_view name) {
        // Only reading NEW.CAP itself fails. Other operations succeed, so the folder can still be
        // listed and the error comes up in the file's own reading.
        return operation == FileSystem::Operation::Read && name == u"NEW.CAP" ? EFI_DEVICE_ERROR : EFI_SUCCESS;
    };
    expectRefusal("NEW.CAP", "Reading failed!");
    EXPECT_TRUE(flashed.empty());
    EXPECT_EQ(machine.Resets(), 0);
    EXPECT_EQ(Files().OpenHandles(), 0u);
}

TEST_F(FlashUtilityTest, AFailedFlashCanBeTriedAgainFromTheKeyboard) {
    flashResult = EFI_DEVICE_ERROR;
    OpenBrowser();
    // The four presses go into the list, choose the file, agree to read it and agree to flash it.
    machine.Press(Key::Enter, 4);
    EXPECT_TRUE(machine.Shows("BIOS update failed!"));
    EXPECT_TRUE(machine.Shows("The chip is write-protected."));
    machine.RunFor(10s);
    EXPECT_EQ(machine.Resets(), 0);
    machine.Press(Key::Enter);
    EXPECT_TRUE(machine.Shows("Select or Load"));
    EXPECT_FALSE(machine.Shows("Processing..."));

    flashResult = EFI_SUCCESS;
    // Three are enough now, as the list still has the focus.
    machine.Press(Key::Enter, 3);
    EXPECT_TRUE(machine.WaitFor("Update successfully!", 2s));
}

TEST_F(FlashUtilityTest, InputDuringTheFlashDoesNothing) {
    OpenBrowser();
    machine.Call([&] { machine.handles.Remove(EFI_CONSOLE_CONTROL_PROTOCOL::kGuid); });
    const Point exit = machine.Locate("Exit");
    ReadFile("NEW.CAP");
    int step = 0;
    duringFlash = [&] {
        // The last step sends nothing, so all input falls inside the flash. The button goes down
        // on Exit at step 1 and up at the next, a whole click, with Escape queued at each step;
        // none of it may keep the success message from showing.
        if (++step == kSteps) return;
        machine.keyboard.Queue(Key::Escape);
        machine.tablet.MoveTo(exit);
        machine.tablet.SetButton(Button::Left, step == 1);
    };
    machine.Press(Key::Enter);
    EXPECT_TRUE(machine.WaitFor("Update successfully!", 2s)) << machine.ScreenText();
}

TEST_F(FlashUtilityTest, WarnsWhenTheFirmwareTpmHoldsKeys) {
    machine.EditVariable<SETUP_DATA>(u"Setup", [](auto& setup) { setup.firmwareTpm = 1; });
    OpenBrowser();
    machine.Click("NEW.CAP");
    EXPECT_TRUE(machine.Shows("Please back up your Bitlocker recovery key"));
    machine.Click("No");
    EXPECT_FALSE(machine.Shows("read this file"));
    // The first Enter chooses the file again and brings back the warning, the second accepts it.
    machine.Press(Key::Enter, 2);
    EXPECT_TRUE(machine.Shows("read this file"));
}

TEST_F(FlashUtilityTest, WorksWithoutDrivesAndWithoutTheInternetUpdate) {
    machine.PowerOff();
    machine.drives.clear();
    // Changes the setting ahead of the driver, so that the driver finds it in place when it
    // starts.
    machine.BeforeDriver([&] {
        machine.EditVariable<BOARD_ITEM_CONTROL>(u"SIBoardItemControl", [](auto& board) { board.internetUpdate = 0; });
    });
    OpenUtility();
    EXPECT_TRUE(machine.Shows("Storage Device(s)"));
    EXPECT_FALSE(machine.Shows("Internet"));
    // Enter alone leads back to the form, so something usable has the focus although there is no
    // drive to choose.
    machine.Press({Key::Enter, Key::Enter});
    EXPECT_TRUE(machine.Shows("O.C. Profile"));
}

TEST_F(FlashUtilityTest, AFlashUpdateBootFlashesItsCapsuleUnasked) {
    machine.tables.AddCapsule(update);
    machine.stopAtReset = true;
    BootInMode(BOOT_ON_FLASH_UPDATE);
    // Nothing is pressed. Seven seconds take in the flash and the five seconds before the reset.
    machine.RunFor(7s);
    EXPECT_EQ(flashed, std::vector<Bytes>{update});
    EXPECT_EQ(machine.resetTypes, std::vector{EfiResetCold});
}

TEST_F(FlashUtilityTest, AFlashUpdateBootWithoutACapsuleStaysUsableAndCanBeLeft) {
    BootInMode(BOOT_ON_FLASH_UPDATE);
    EXPECT_TRUE(machine.Shows("Update failed!"));
    machine.Press(Key::Enter);
    EXPECT_FALSE(machine.Shows("via Internet"));
    machine.Press({Key::Escape, Key::Enter});
    // Leaving goes on to the system on the disk, without a reset.
    EXPECT_TRUE(machine.RunUntil([&] { return machine.Booted() == "System"; }, 20s)) << machine.ScreenText();
    EXPECT_EQ(machine.Resets(), 0);
}

TEST_F(FlashUtilityTest, LeavingARecoveryBootResets) {
    BootInMode(BOOT_IN_RECOVERY_MODE);
    // The same two keys that go on to the disk's system after a flash update boot without a
    // capsule end in a cold reset here.
    machine.Press({Key::Escape, Key::Enter});
    EXPECT_EQ(machine.resetTypes, std::vector{EfiResetCold});
}

}  // namespace
