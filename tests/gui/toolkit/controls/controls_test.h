// The fixture of the controls' tests: makes controls the way a page does, and records what they report.
#pragma once

#include "engine/boot/key_actions.h"
#include "gui/toolkit/controls/label.h"
#include "gui/toolkit/properties.h"
#include "gui/toolkit/view_updates.h"
#include "platform/uefi/private/picture_ids.h"
#include "tests/gui/toolkit/toolkit_test.h"

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kAmber = 0xFFF2B700;

class ControlsTest : public ToolkitTest {
protected:
    using Codes = std::vector<uint32_t>;
    using Properties = std::vector<PROPERTY_NODE>;

    void SetUp() override;

    // In the normal state, with the recording callback.
    template <typename T>
    T* Make(CView* parent, SkIRect place, Properties properties = {}) {
        T* control = CreateController<T>(parent);
        Configure(control, place, std::move(properties));
        return control;
    }
    // Also in the focus list.
    template <typename T>
    T* MakeFocusable(CView* parent, SkIRect place, Properties properties = {}) {
        T* control = Make<T>(parent, place, std::move(properties));
        control->SetFocusable(true);
        control->RegisterFocus();
        return control;
    }
    CLabel* MakeButton(CControl* container, SkIRect place, std::u16string_view text = u"");
    static SkIRect At(int x, int y, int width, int height) { return SkIRect::MakeXYWH(x, y, width, height); }
    static SkIRect PlaceOf(const CControl* control);

    static void BindText(CControl* control, std::u16string_view text);
    static void BindOptions(CControl* control, std::vector<std::u16string> options, uint16_t chosen);
    static std::vector<std::u16string> NumberedOptions(int count);

    static void Focus(CControl* control) { Events().SetFocus(control->GetView()); }
    static CControl* Focused() { return CControl::Of(Events().Navigate(FOCUS_CURRENT)); }
    // Each key is followed by the end of the animations that it starts.
    void PressAndSettle(Key key, int times = 1);
    void ClickOn(const CView* view);
    void Drag(int fromX, int fromY, int toX, int toY);
    static bool ShowsPicture(const CView* view, uint16_t id);

    // The codes reported since the last call.
    Codes TakeCodes() { return std::exchange(codes_, {}); }
    // From now on, keeps that many bytes of the value of every event with this code.
    void RecordValues(size_t size, uint32_t code = CONTROL_EVENT_ACTIVATED);
    template <typename T>
    std::vector<T> TakeValues() {
        std::vector<T> taken;
        for (const ValueBytes& value : std::exchange(values_, {})) taken.push_back(ValueAs<T>(value));
        return taken;
    }

    // What the owner does about an event.
    std::function<void(CControl* control, uint32_t code, void* value)> onEvent;

private:
    void Configure(CControl* control, SkIRect place, Properties properties);
    static void Record(uint64_t actionCode, CONTROL_EVENT* event, void* value);

    static inline ControlsTest* current_ = nullptr;
    Codes codes_;
    std::vector<ValueBytes> values_;
    size_t recordedSize_ = 0;
    uint32_t recordedCode_ = 0;
};
