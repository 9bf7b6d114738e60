// The hosted window, with a client that only records and with the board's keypad.
#include "platform/uefi/private/hosted_window.h"

#include <cstring>
#include <tuple>

#include "engine/boot/boot_ui_services.h"
#include "gui/setup/session/setup_language.h"
#include "gui/toolkit/controls/hosted_window.h"

#include "platform/uefi/private/pointer_device.h"
#include "platform/uefi/protocols/graphics_output.h"
#include "tests/gui/setup/setup_test.h"

namespace {

// GetFrame fills the client's whole picture with this color, so a pixel that equals it proves that
// the picture reached the screen at that point.
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kFrameColor = 0xF08040;

// Its pixels have 0 in the fourth byte, like those of most drivers.
struct Client : HostedWindowProtocol {
    // The empty initializer clears the protocol first, so Visible starts as 0. The lambdas capture
    // nothing, as they must turn into plain function pointers; each finds its object again through
    // Of.
    Client() : HostedWindowProtocol{} {
        Start = [](auto* self) {
            Of(self).running = true;
            if (Of(self).showsAtStart) Of(self).startAnswer = Of(self).AskForThePointer();
            return EFI_SUCCESS;
        };
        Stop = [](auto* self) { return Of(self).running = false, EFI_SUCCESS; };
        // Any byte but 0 means shown; a bool could not hold most of them.
        Show = [](auto* self) { return std::memset(&self->Visible, Of(self).shownByte, 1), EFI_SUCCESS; };
        Hide = [](auto* self) { return self->Visible = false, EFI_SUCCESS; };
        SetInputMode = [](auto* self, auto mode) { return Of(self).mode = mode, EFI_SUCCESS; };
        GetSize = [](auto* self, auto* w, auto* h) { return *w = Of(self).width, *h = kHeight, EFI_SUCCESS; };
        // The protocol passes y before x here and in SetPosition. The defaults 200 and 500 differ,
        // so a swap on either side would move the window and fail the pixel checks.
        GetPosition = [](auto* self, auto, auto* y, auto* x) { return *x = Of(self).x, *y = Of(self).y, EFI_SUCCESS; };
        SetPosition = [](auto* self, auto, auto y, auto x) { return Of(self).x = x, Of(self).y = y, EFI_SUCCESS; };
        SetPointerDevice = [](auto* self, auto* table) { return Of(self).pointer = table, EFI_SUCCESS; };
        SetGraphicsOutput = [](auto* self, auto* table, auto) { return Of(self).graphics = table, EFI_SUCCESS; };
        GetFrame = [](auto* self, void* pixels) {
            // Writes width * kHeight pixels, 30000 with the defaults, so the caller's buffer must
            // have room for the size that GetSize reported.
            std::fill_n(static_cast<uint32_t*>(pixels), Of(self).width * kHeight, kGreen);
            return EFI_SUCCESS;
        };
    }
    // The downcast holds only because the protocol pointer handed to these functions is the base
    // of a Client.
    static Client& Of(HostedWindowProtocol* self) { return *static_cast<Client*>(self); }

    // Shows its window by itself and asks where the pointer is.
    EFI_STATUS AskForThePointer() {
        Show(this);
        uint32_t px = 0, py = 0, buttons = 0;
        // Without a table the answer is EFI_NOT_STARTED, which differs from what the host's table
        // returns when it refuses.
        return pointer ? pointer->GetPosition(pointer, &px, &py, &buttons) : EFI_NOT_STARTED;
    }

    static constexpr uint32_t kHeight = 100;
    uint32_t x = 200, y = 500, width = 300;
    bool running = false;
    uint8_t shownByte = 1;
    bool showsAtStart = false;
    // Starts with a value that no test expects, so a client that was never asked cannot pass for
    // one that was refused.
    EFI_STATUS startAnswer = EFI_NOT_STARTED;
    HOSTED_INPUT_MODE mode = HOSTED_INPUT_NONE;
    PointerDeviceProtocol* pointer = nullptr;
    EFI_GRAPHICS_OUTPUT_PROTOCOL* graphics = nullptr;
};

class FieldTest : public SetupTest {
protected:
    // Takes only the row from the prompt; x is fixed at 600, to the right of the prompt, so that
    // the click lands on the field itself.
    void ClickField(std::string_view prompt) { machine.Click({600, machine.Locate(prompt).y}); }
    void ClickDecimalField() {
        EnterSetup();
        Open({"Boot", "Boot Configuration"});
        ClickField("POST Delay Time");
    }
    uint32_t Pixel(int x, int y) { return machine.display.Pixel(x, y); }
};

class HostedWindowTest : public FieldTest {
protected:
    HostedWindowTest() {
        // The exchange has to happen before the driver runs, so that the driver finds this client
        // under the GUID. The old protocol is removed first, which leaves one instance to find.
        machine.BeforeDriver([this] {
            machine.handles.Remove(HostedWindowProtocol::kGuid);
            machine.handles.Install<HostedWindowProtocol>(&client);
        });
    }

    // The same x and y go in as source and destination, so one helper serves writes and reads. The
    // height follows from the buffer: 400 pixels at width 20 make 20 rows. The window must be
    // open, since client.graphics is null otherwise.
    void Blt(std::vector<uint32_t>& pixels, EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation, size_t x, size_t y,
             size_t width) {
        auto* buffer = reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(pixels.data());
        machine.Call([&] {
            client.graphics->Blt(client.graphics, buffer, operation, x, y, x, y, width, pixels.size() / width, 0);
        });
        machine.Settle();
    }

    Client client;
};

TEST_F(HostedWindowTest, OpensInAFrameThatCannotBeDraggedOffTheScreen) {
    ClickDecimalField();
    EXPECT_EQ(client.mode, HOSTED_INPUT_DIGITS);
    EXPECT_TRUE(client.Visible);
    // The client covers x 200 to 499 and y 500 to 599. Its frame adds 2 pixels at the left, right
    // and bottom and 20 at the top, so it reaches from (198, 480) to (501, 601); the next pixel
    // outwards at both corners must be free of it.
    EXPECT_EQ(Pixel(200, 500), kGreen);
    EXPECT_EQ(Pixel(198, 480), kFrameColor);
    EXPECT_EQ(Pixel(501, 601), kFrameColor);
    EXPECT_NE(Pixel(197, 479), kFrameColor);
    EXPECT_NE(Pixel(502, 602), kFrameColor);

    machine.Drag({300, 550}, {400, 550});
    EXPECT_EQ(client.x, 200u) << "only the frame drags";
    // The drag of 790 pixels would put the client at x = 990. It stops at 722, because 722 + 300 +
    // 2 for the frame is 1024, the width of the screen.
    machine.Drag({210, 490}, {1000, 490});
    EXPECT_EQ(client.x, 722u);
    EXPECT_EQ(client.y, 500u);
    EXPECT_EQ(Pixel(720, 550), kFrameColor);
    EXPECT_EQ(Pixel(722, 550), kGreen);

    machine.Press(Key::Enter);
    EXPECT_FALSE(client.Visible);
    EXPECT_EQ(client.mode, HOSTED_INPUT_NONE);
    EXPECT_NE(Pixel(722, 550), kGreen);
}

TEST_F(HostedWindowTest, ClientSeesThePointerOnlyInsideItsEdges) {
    client.x = 300, client.y = 400, client.width = 200;
    ClickDecimalField();
    // The client starts at x = 300, and 301 is the first column that counts as inside; the edge
    // column itself is tried below.
    machine.MoveTo({301, 450});
    PointerDeviceProtocol* pointer = client.pointer;
    ASSERT_NE(pointer, nullptr);
    uint32_t x, y, z;
    // Reads through the saved table, because client.pointer becomes null as soon as the pointer
    // leaves, while the client may still hold the old address.
    const auto read = [&] { return pointer->GetPosition(pointer, &x, &y, &z); };
    EXPECT_EQ(machine.Call(read), EFI_SUCCESS);
    EXPECT_EQ(std::pair(x, y), std::pair(301u, 450u));

    machine.MoveTo({300, 450});
    EXPECT_EQ(client.pointer, nullptr);
    // The refusal also has to clear the outputs, which still hold 301 and 450 from the read
    // before.
    EXPECT_EQ(machine.Call(read), EFI_NOT_READY);
    EXPECT_EQ(std::pair(x, y), std::pair(0u, 0u));

    machine.Press(Key::Enter);
    // Once the edit has ended the same table answers EFI_UNSUPPORTED, not the EFI_NOT_READY of a
    // pointer that is merely outside.
    EXPECT_EQ(machine.Call(read), EFI_UNSUPPORTED);
}

TEST_F(HostedWindowTest, AnyNonZeroVisibleByteShowsTheWindowAndTakesThePointer) {
    // A host that compared the byte with 1 instead of testing it for 0 would take this window for
    // a hidden one.
    client.shownByte = 0xFF;
    ClickDecimalField();
    EXPECT_EQ(Pixel(200, 500), kGreen);
    machine.MoveTo({250, 550});
    ASSERT_NE(client.pointer, nullptr);
    uint32_t x, y, z;
    EXPECT_EQ(machine.Call([&] { return client.pointer->GetPosition(client.pointer, &x, &y, &z); }), EFI_SUCCESS);
    EXPECT_EQ(std::pair(x, y), std::pair(250u, 550u));
}

// The window is made after the client has started, so what the client asks at its start finds none.
TEST_F(HostedWindowTest, AClientThatAsksForThePointerAtItsStartSeesNone) {
    client.showsAtStart = true;
    ClickDecimalField();
    // EFI_NOT_READY comes from the host's table, so the table was already set when Start ran; only
    // the window was still to come.
    EXPECT_EQ(client.startAnswer, EFI_NOT_READY);
    machine.Type("12\n");
    EXPECT_EQ(ValueOf("POST Delay Time"), "12");
}

TEST_F(HostedWindowTest, BlitsStayInsideTheWindow) {
    ClickDecimalField();
    std::vector<uint32_t> red(20 * 20, 0xFF0000);
    // The square covers 490 to 509 by 590 to 609 on the screen, but the client ends at 499 and
    // 599. Only its upper left quarter may be painted: 495 turns red, 485 lies before the square
    // and stays green, 505 lies beyond the client.
    Blt(red, EfiBltBufferToVideo, 490, 590, 20);
    EXPECT_EQ(Pixel(495, 595), 0xFF0000u);
    EXPECT_EQ(Pixel(485, 595), kGreen);
    EXPECT_NE(Pixel(505, 595), 0xFF0000u);

    std::vector<uint32_t> read(2);
    // Reads the pixels 489 and 490, on either side of the square's left edge. The mask drops the
    // fourth byte, which is no part of the color.
    Blt(read, EfiBltVideoToBltBuffer, 489, 595, 2);
    EXPECT_EQ(read[0] & 0xFFFFFF, kGreen);
    EXPECT_EQ(read[1] & 0xFFFFFF, 0xFF0000u);
}

TEST_F(HostedWindowTest, ClientIsStoppedWhenSetupEnds) {
    ClickDecimalField();
    EXPECT_TRUE(client.running);
    Open({"Exit", "Discard Changes & Exit", "Ok"});
    // The end of setup is seen by something having been booted; the client's state is only checked
    // after that.
    ASSERT_TRUE(machine.RunUntil([&] { return !machine.Booted().empty(); }));
    EXPECT_FALSE(client.running);
    EXPECT_FALSE(client.Visible);
    EXPECT_EQ(client.graphics, nullptr);
}

TEST_F(HostedWindowTest, PointerCallsWithNullOrAfterSetupAreRefused) {
    ClickDecimalField();
    machine.MoveTo({250, 550});
    PointerDeviceProtocol* pointer = client.pointer;
    ASSERT_NE(pointer, nullptr);
    // The 7s make it visible that a refused call writes its outputs: all of them must read as 0 or
    // as no button at the end.
    uint32_t x = 7, y = 7, z = 7, code = 7;
    EXPECT_EQ(machine.Call([&] { return pointer->GetPosition(pointer, nullptr, &y, &z); }), EFI_INVALID_PARAMETER);
    EXPECT_EQ(machine.Call([&] { return pointer->GetButtons(pointer, nullptr); }), EFI_INVALID_PARAMETER);
    machine.Type("12\n");
    EXPECT_EQ(ValueOf("POST Delay Time"), "12");

    Open({"Exit", "Discard Changes & Exit", "Ok"});
    ASSERT_TRUE(machine.RunUntil([&] { return !machine.Booted().empty(); }));
    EXPECT_EQ(machine.Call([&] { return pointer->GetButtons(pointer, &code); }), EFI_NOT_READY);
    EXPECT_EQ(code, POINTER_BUTTON_NONE);
    EXPECT_EQ(machine.Call([&] { return pointer->GetPosition(pointer, &x, &y, &z); }), EFI_NOT_READY);
    EXPECT_EQ(std::tuple(x, y, z), std::tuple(0u, 0u, 0u));
}

TEST_F(HostedWindowTest, AWindowThatCannotBeMadeLetsTheClientGo) {
    machine.pool.FailSize(sizeof(CHostedWindow));
    ClickDecimalField();
    machine.pool.StopFailing();
    // Proves that the shortage was really met. Without it the checks below could not be put down
    // to the failed allocation.
    EXPECT_GT(machine.pool.Failures(), 0u);
    EXPECT_FALSE(client.running);
    EXPECT_FALSE(client.Visible);
    EXPECT_EQ(client.graphics, nullptr);
    machine.Type("12\n");
    EXPECT_EQ(ValueOf("POST Delay Time"), "12");

    // With memory again, the next field opens it.
    ClickDecimalField();
    EXPECT_TRUE(client.running);
    EXPECT_EQ(Pixel(200, 500), kGreen);
}

TEST_F(HostedWindowTest, AWindowThatABoxPutAsideComesBackAsThePagesOwn) {
    ClickDecimalField();
    machine.Press(Key::Up);
    ASSERT_FALSE(client.Visible);
    machine.Call([&] { client.Show(&client); });  // The client opens its window by itself.
    uint8_t answer = 0;
    // Start and not Call, since the box waits for its answer while the test goes on to click it.
    // The answer variable has to live until then.
    machine.Start([&] { gBootUiServices.ShowMessageBox(u"Title", u"Proceed?", MSGBOX_TYPE_OK, &answer); });
    EXPECT_FALSE(client.Visible);
    machine.Click("Ok");
    EXPECT_TRUE(client.Visible);
    EXPECT_EQ(Pixel(200, 500), kGreen);

    // An edit does not take it over, so it stays when the edit ends.
    ClickField("POST Delay Time");
    machine.Press(Key::Up);
    // The same key hid the window at the top of this test, when the edit had opened it.
    EXPECT_TRUE(client.Visible);

    // Leaving the pages unsaved puts it away.
    machine.Call(RestoreEntryLanguage);
    EXPECT_FALSE(client.Visible);
    // Showing a page again must not bring back a window that was put away.
    Open({"Boot"});
    EXPECT_FALSE(client.Visible);
}

// Installs no Client, so the clicks reach the keypad that the machine itself provides.
class KeypadTest : public FieldTest {
protected:
    // "789AB" is the top row.
    void Tap(int column, int row) { machine.Click({868 + 33 * column, 585 + 31 * row}); }
    // Looks at a single point of the frame above the top row of keys, so it holds only while the
    // keypad stands at its usual place.
    bool IsOpen() { return Pixel(930, 550) == kFrameColor; }
};

TEST_F(KeypadTest, TypesIntoTheClickedField) {
    ClickDecimalField();
    Tap(0, 2);
    Tap(3, 0);  // no letters in a decimal number
    Tap(2, 0);
    // Takes back the 9 that was just typed, which is why the value ends as "15" and not "195".
    Tap(2, 3);
    Tap(1, 1);
    Tap(4, 3);
    EXPECT_EQ(ValueOf("POST Delay Time"), "15");
    EXPECT_FALSE(IsOpen());

    Open({"Tools"});
    ClickField("Asset Tag");
    Tap(3, 0);
    // A key from the keyboard between two taps must land between their characters, so both feed
    // the same edit.
    machine.Type("x");
    Tap(0, 0);
    EXPECT_EQ(ValueOf("Asset Tag"), "Ax7");
}

TEST_F(KeypadTest, KeysNeverOpenItAndLeavingTheFieldClosesIt) {
    EnterSetup();
    Open({"Tools"});
    // The typed 1 goes to whatever End selects, so Asset Tag has to stay the last field of this
    // page.
    machine.Press(Key::End);
    machine.Type("1");
    EXPECT_EQ(ValueOf("Asset Tag"), "1");
    EXPECT_FALSE(IsOpen());

    ClickField("Asset Tag");
    EXPECT_TRUE(IsOpen());
    machine.Press(Key::Up);
    EXPECT_FALSE(IsOpen());
}

}  // namespace
