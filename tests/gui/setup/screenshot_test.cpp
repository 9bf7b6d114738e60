/*
 * Presses F12 in the running setup and checks the image file, the messages and whatever lay
 * beneath the capture's own popups. The files are read from the simulated USB stick, whose
 * operations can be made to fail. Where a popup lies beneath, it is started in the machine and
 * left waiting, captured over, and then finished with more keys, so its result shows whether it
 * kept its state.
 */
#include "gui/setup/popups/edit_box_popup.h"
#include "gui/setup/popups/message_box.h"
#include "gui/setup/popups/popup_list.h"
#include "gui/toolkit/compositor.h"
#include "gui/toolkit/screen.h"
#include "tests/gui/setup/setup_test.h"

namespace {

using Operation = sim::FileSystem::Operation;

constexpr char kDriveQuestion[] = "Please select the USB flash drive";

class ScreenshotTest : public SetupTest {
protected:
    sim::FileSystem& Files() { return machine.Stick().files; }
};

TEST_F(ScreenshotTest, FileIsNamedByTheTimeAndEqualsTheScreenBeforeThePopup) {
    machine.drives.erase(std::next(machine.drives.begin()));  // The second disk.
    EnterSetup();
    // Taken before F12, since the picture must not contain the popup that asks for the drive.
    const std::vector<uint32_t> screen = machine.display.Pixels();
    machine.Press(Key::F12);
    EXPECT_TRUE(machine.Shows("fs0:\\ [USB 1024 MB]"));
    machine.Press(Key::F12);
    machine.rtc.Set(2024, 5, 17, 10, 3, 9);
    machine.Press(Key::Enter);
    EXPECT_TRUE(machine.Shows("Image saved in fs1:\\240517100309.BMP"));
    machine.Press(Key::Enter);
    EXPECT_FALSE(machine.Shows("Screen Capture"));
    EXPECT_FALSE(machine.Shows(kDriveQuestion));

    const sim::Bytes file = Files().Read(u"\\240517100309.BMP").value_or(sim::Bytes{});
    ASSERT_EQ(file.size(), 3'145'782u);
    ByteReader in(file);
    EXPECT_EQ(in.U16(), 'B' | 'M' << 8);
    // Two 16-bit header fields read as one little-endian word: 1 plane in the low half, 32 bits
    // per pixel in the high half.
    constexpr uint32_t kOnePlaneOf32Bits = 1 | 32 << 16;
    // With the two letters before them, 13 words make the header of 54 bytes, so the next read is
    // the first pixel. The size is 54 + 1024 * 768 * 4 = 3,145,782.
    EXPECT_EQ((in.Read<std::array<uint32_t, 13>>()),
              (std::array<uint32_t, 13>{3'145'782, 0, 54, 40, 1024, 768, kOnePlaneOf32Bits, 0, 3'145'728}));
    size_t different = 0;
    // A bitmap with a positive height stores its bottom row first.
    for (int y = 767; y >= 0; --y) {
        for (int x = 0; x < 1024; ++x) different += in.U32() != (screen[y * 1024 + x] | 0xFF000000);
    }
    EXPECT_EQ(different, 0u);
}

TEST_F(ScreenshotTest, FailuresAreToldApartAndLeaveNoFile) {
    EnterSetup();
    for (const auto& [failing, message] : {std::pair{Operation::Open, "NTFS format is not supported."},
                                           {Operation::Write, "USB flash drive is out of resources."}}) {
        Files().Fail(failing);
        machine.Press({Key::F12, Key::Enter});
        EXPECT_TRUE(machine.Shows(message));
        machine.Press(Key::Enter);
        // When the write fails the file has already been opened, so it must be both closed and
        // deleted.
        EXPECT_TRUE(Files().List().empty());
        EXPECT_EQ(Files().OpenHandles(), 0u);
    }
}

// The compositor may have had no memory for its back buffer; then there is nothing to capture.
TEST_F(ScreenshotTest, AScreenWithoutABackBufferIsNotCaptured) {
    EnterSetup();
    machine.Call([] { CCompositor::Instance().SetRootView(nullptr); });
    machine.Press({Key::F12, Key::Enter});
    // The root goes back before the screen is looked at, or the pages could not be composed again.
    machine.Call([] { CCompositor::Instance().SetRootView(CScreen::Instance().rootView); });
    machine.Settle();
    EXPECT_TRUE(Files().List().empty());
    EXPECT_TRUE(machine.Shows("Main"));
}

TEST_F(ScreenshotTest, QuestionBeneathStaysUnanswered) {
    machine.Stick().Unplug();
    EnterSetup();
    uint8_t answer = 0xFF;
    machine.Start([&] { answer = RunMessageBox(u"Erase", u"Really erase?", MSGBOX_TYPE_YES_NO); });
    // Right moves to the second button before the capture. The Enter at the end must still find it
    // there.
    machine.Press({Key::Right, Key::F12});
    EXPECT_TRUE(machine.Shows("Screen Capture Failed"));
    machine.Click("Ok");
    EXPECT_FALSE(machine.Finished());
    EXPECT_TRUE(machine.Shows("Really erase?"));
    machine.Press(Key::Enter);
    EXPECT_TRUE(machine.Finished());
    EXPECT_EQ(answer, kSecondButton);
}

TEST_F(ScreenshotTest, ListAndTypedTextBeneathGoOn) {
    EnterSetup();
    std::optional<size_t> chosen;
    machine.Start([&] { chosen = RunPopupList(u"Pick", u"", {u"First", u"Second"}); });
    // Down picks "Second". The keys after it belong to two captures, one left with Escape and one
    // carried out, and none of them may answer the list.
    machine.Press({Key::Down, Key::F12, Key::Escape, Key::F12, Key::Enter, Key::Enter});
    EXPECT_FALSE(machine.Finished());
    machine.Press(Key::Enter);
    EXPECT_EQ(chosen, 1u);

    char16_t text[8] = {};
    machine.Start([&] { RunEditBoxPopup(nullptr, 0, 0, text, std::size(text)); });
    machine.Type("ab");
    machine.Press({Key::F12, Key::Escape});
    machine.Type("c\n");
    EXPECT_EQ(sim::ToUtf8(text), "abc");
}

}  // namespace
