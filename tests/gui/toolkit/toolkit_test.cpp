/*
 * Starts the toolkit on a simulated board and drives its main loop one pass at a time. SetUp
 * brings up firmware, fonts, screen and page in that order and ends with a pass, so a test begins
 * with the page already painted. The input helpers leave an event in the scripted keys or pointer
 * and run a pass, during which the event manager reads it back. Pixels and blits are then read
 * from the simulated display.
 */
#include "tests/gui/toolkit/toolkit_test.h"

#include "engine/core/hii_strings.h"
#include "gui/toolkit/fonts.h"
#include "gui/toolkit/screen_buffer.h"
#include "gui/toolkit/time_base.h"
#include "platform/runtime/firmware_volume.h"
#include "platform/uefi/private/font_files.h"

testing::AssertionResult IsAbout(uint32_t color, uint32_t expected, int tolerance) {
    for (const int shift : {0, 8, 16}) {
        // The casts to int keep the difference signed; in unsigned arithmetic a channel one below
        // the expected value would wrap to a huge distance. The top byte is not compared, so alpha
        // plays no part.
        if (std::abs(int(color >> shift & 0xFF) - int(expected >> shift & 0xFF)) > tolerance) {
            return testing::AssertionFailure() << sim::Printf("0x%06X is not about 0x%06X", color, expected);
        }
    }
    return testing::AssertionSuccess();
}

namespace {

// The controls show some of the driver's own strings, which the driver's entry would have registered.
void RegisterDriverStrings() {
    void* list = nullptr;
    ASSERT_EQ(gBS->HandleProtocol(gImageHandle, &EFI_HII_PACKAGE_LIST_PROTOCOL_GUID, &list), EFI_SUCCESS);
    auto* database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
    ASSERT_NE(database, nullptr);
    ASSERT_EQ(database->NewPackageList(database, static_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(list), nullptr,
                                       &gSetupHiiHandle),
              EFI_SUCCESS);
}

}  // namespace

void ToolkitTest::SetUp() {
    machine.PowerOn(Boot::BoardOnly);
    // The board's own instance goes first, so that keys come from the script, or from
    // machine.keyboard if withKeyCodeInput is off.
    machine.handles.Remove(KeyCodeInputProtocol::kGuid);
    RegisterDriverStrings();
    keys_.ReadKey = ScriptedKeys::Read;
    if (withKeyCodeInput) InstallProtocol<KeyCodeInputProtocol>(&keys_, &gST->ConsoleInHandle);
    ASSERT_EQ(LocateProtocol<ImageResourceProtocol>()->OpenSet(&DEFAULT_IMAGE_SET_GUID), EFI_SUCCESS);
    PrepareFirmware();

    // The result is dropped: the call spends its time here and not in the middle of a test.
    GetTscFrequency();  // takes a millisecond
    gScreenWidth = machine.display.Width();
    gScreenHeight = machine.display.Height();
    CScreenBuffer::Instance().Attach(LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>(), gScreenWidth, gScreenHeight);
    for (const EFI_GUID& font : {RegularFontFileGuid, EastAsianFontFileGuid, HeadingFontFileGuid}) {
        ASSERT_TRUE(AddGuiFont(font, ReadFirmwareSection(font)));
    }
    Events().pointerDevice = &pointer_;
    ASSERT_TRUE(CScreen::Instance().Open(gScreenWidth, gScreenHeight));
    page = AddView(CScreen::Instance().GetPageLayer(), 0, 0, gScreenWidth, gScreenHeight, 0xFF000000);
    Pass();
}

CView* ToolkitTest::AddView(CView* parent, int x, int y, int width, int height, uint32_t color) {
    auto* view = new CView(parent);
    Place(view, x, y, width, height);
    // Colour 0 leaves the view without a background; an opaque black one needs 0xFF000000.
    if (color != 0) view->SetBackColor(color);
    return view;
}

void ToolkitTest::Place(CView* view, int x, int y, int width, int height) {
    view->SetX(x);
    view->SetY(y);
    view->SetWidth(width);
    view->SetHeight(height);
}

void ToolkitTest::Pass(int count) {
    for (; count > 0; --count) {
        // Counted afresh for each pass, so that only a loop inside one pass can reach the limit in
        // Read.
        keys_.emptyReads = 0;
        Events().RunPass();
    }
}

void ToolkitTest::Advance(int milliseconds) {
    gBS->Stall(milliseconds * 1000);
    Pass();
}

void ToolkitTest::Settle() {
    // 60 steps of 50 ms make the three seconds. Reaching the limit is not reported as a failure.
    for (int step = 0; step < 60 && Events().animationRequest; ++step) Advance(50);
    Pass(3);
}

void ToolkitTest::QueueKeys(std::initializer_list<Key> keys) {
    keys_.script.insert(keys_.script.end(), keys.begin(), keys.end());
    // The empty entry makes one read return EFI_NOT_READY. Without it, keys queued later would be
    // read on in the same pass.
    keys_.script.emplace_back();
}

void ToolkitTest::Press(Key key) {
    QueueKeys({key});
    Pass();
}

void ToolkitTest::Type(std::u16string_view text) {
    for (const char16_t character : text) Press(character);
}

EFI_STATUS ToolkitTest::ScriptedKeys::Read(KeyCodeInputProtocol* self, KEY_RECORD* record) {
    auto& keys = *static_cast<ScriptedKeys*>(self);
    if (keys.script.empty()) {
        if (++keys.emptyReads % 1000 == 0) {
            ADD_FAILURE() << "A loop waits for a key that was not queued";
            // Both flags are set so that a modal loop and the main loop end, and the test fails
            // instead of hanging.
            Events().modalExit = Events().quit = true;
        }
        return EFI_NOT_READY;
    }
    const std::optional<Key> key = keys.script.front();
    keys.script.pop_front();
    if (!key) return EFI_NOT_READY;
    *record = {key->scanCode, key->character, EFI_SHIFT_STATE_VALID | key->modifiers, key->toggles, {}};
    return EFI_SUCCESS;
}

EFI_STATUS ToolkitTest::ScriptedPointer::ReadPointerState(POINTER_STATE& state) {
    if (!next) return EFI_NOT_READY;
    // Taking the state out delivers a report once; the next read finds nothing until Report is
    // called again.
    state = *std::exchange(next, std::nullopt);
    return EFI_SUCCESS;
}

void ToolkitTest::Report(const POINTER_STATE& state) {
    pointer_.next = state;
    Pass();
}

void ToolkitTest::ReportButton(int x, int y, bool left) {
    Report({.x = static_cast<uint32_t>(x), .y = static_cast<uint32_t>(y), .left = left});
}

void ToolkitTest::ClickAt(int x, int y) {
    MoveTo(x, y);
    PressAt(x, y);
    ReleaseAt(x, y);
}

int ToolkitTest::CountPixels(const SkIRect& area, uint32_t color) const {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        // Pixel has no alpha, so that of the wanted colour is masked off. The right and bottom
        // edges are exclusive.
        for (int x = area.left; x < area.right; ++x) count += Pixel(x, y) == (color & 0xFFFFFF);
    }
    return count;
}

std::vector<SkIRect> ToolkitTest::BlitsOfNextPass() {
    // Blits of earlier passes are dropped first, so the result holds those of this one pass.
    machine.display.blits.clear();
    Pass();
    std::vector<SkIRect> rects;
    for (const auto& blit : machine.display.blits) {
        rects.push_back(SkIRect::MakeXYWH(blit.x, blit.y, blit.width, blit.height));
    }
    return rects;
}

void ToolkitTest::SaveScreenshot(const std::string& name) const {
    if (const char* folder = std::getenv("SCREENSHOTS")) machine.Screenshot(folder + ("/" + name + ".png"));
}
