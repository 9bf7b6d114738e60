// The fixture of the toolkit's tests: a 1024 x 768 screen with the board's fonts and pictures and one black page.
// The test runs the main loop pass by pass. Keys and pointer are scripted, and time passes only in Advance.
#pragma once

#include <deque>

#include "gui/toolkit/control.h"
#include "gui/toolkit/screen.h"
#include "platform/graphics/geometry.h"
#include "tests/sim/machine.h"

inline void PrintTo(const SkIRect& r, std::ostream* out) {
    *out << '(' << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom << ')';
}
inline void PrintTo(const SkRect& rect, std::ostream* out) { PrintTo(rect.round(), out); }

template <typename T>
PROPERTY_NODE Property(uint32_t id, const T& value) {
    return PROPERTY_NODE::Make(id, value);
}

// Compares colours channel by channel.
testing::AssertionResult IsAbout(uint32_t color, uint32_t expected, int tolerance);

class ToolkitTest : public MachineTest {
protected:
    void SetUp() override;
    // Runs after the board has started and before the toolkit does.
    virtual void PrepareFirmware() {}

    static CEventManager& Events() { return CEventManager::Instance(); }

    static CView* AddView(CView* parent, int x, int y, int width, int height, uint32_t color = 0);
    template <typename T>
    static T* Add(CView* parent, int x, int y, int width, int height) {
        T* controller = CreateController<T>(parent);
        Place(controller->GetView(), x, y, width, height);
        return controller;
    }
    static void Place(CView* view, int x, int y, int width, int height);
    static void Apply(CControl* control, std::initializer_list<PROPERTY_NODE> properties) {
        control->SetProperties({properties.begin(), properties.size()});
    }

    // A pass paints first and reads input afterwards, so what an input changes shows after one more.
    void Pass(int count = 1);
    // Lets the time go by, then runs one pass.
    void Advance(int milliseconds);
    // Runs until animations have ended, for at most three seconds, and all is painted.
    void Settle();

    // Each of these takes one pass.
    void Press(Key key);
    void Report(const POINTER_STATE& state);
    void MoveTo(int x, int y) { ReportButton(x, y, false); }
    void PressAt(int x, int y) { ReportButton(x, y, true); }
    void DragTo(int x, int y) { ReportButton(x, y, true); }
    void ReleaseAt(int x, int y) { ReportButton(x, y, false); }

    void ClickAt(int x, int y);
    void Type(std::u16string_view text);
    // Keys that all wait for the next pass, such as that of a modal loop.
    void QueueKeys(std::initializer_list<Key> keys);

    // 0xRRGGBB.
    uint32_t Pixel(int x, int y) const { return machine.display.Pixel(x, y); }
    int CountPixels(const SkIRect& area, uint32_t color) const;
    std::vector<SkIRect> BlitsOfNextPass();
    // Into the folder that the environment's SCREENSHOTS names, if it does.
    void SaveScreenshot(const std::string& name) const;

    CView* page = nullptr;
    // Without it the keys come from machine.keyboard.
    bool withKeyCodeInput = true;

private:
    struct ScriptedPointer final : CPointerSource {
        EFI_STATUS ReadPointerState(POINTER_STATE& state) override;
        std::optional<POINTER_STATE> next;
    };
    struct ScriptedKeys : KeyCodeInputProtocol {
        static EFI_STATUS Read(KeyCodeInputProtocol* self, KEY_RECORD* key);
        std::deque<std::optional<Key>> script;  // an empty entry ends a pass's keys
        int emptyReads = 0;
    };

    void ReportButton(int x, int y, bool left);

    ScriptedPointer pointer_;
    ScriptedKeys keys_{};
};
