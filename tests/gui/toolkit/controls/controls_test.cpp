/*
 * Sets up controls, feeds them pointer and key input, and collects the events they report.
 * Configure gives a control its own address as action code, which Record turns back into the
 * control for onEvent. Record is a plain callback without an object, so it finds the running test
 * through current_, which SetUp sets before any control can report.
 */
#include "tests/gui/toolkit/controls/controls_test.h"

#include "platform/runtime/print.h"

void ControlsTest::SetUp() {
    ToolkitTest::SetUp();
    current_ = this;
    MoveTo(1000, 740);  // takes the cursor out of the pictures
}

void ControlsTest::Configure(CControl* control, SkIRect place, Properties properties) {
    // The defaults go in front, so a colour or size from the caller comes after the default for
    // the same property.
    properties.insert(properties.begin(), {Property(PROP_X, place.left), Property(PROP_Y, place.top),
                                           Property(PROP_WIDTH, place.width()), Property(PROP_HEIGHT, place.height()),
                                           Property(PROP_FORE_COLOR, kWhite), Property(PROP_FONT_SIZE, 14)});
    control->SetActionCode(reinterpret_cast<uintptr_t>(control));
    control->SetProperties(properties);
    control->SetCallback(Record);
    control->SetState(CONTROL_STATE_NORMAL);
}

void ControlsTest::Record(uint64_t actionCode, CONTROL_EVENT* event, void* value) {
    ControlsTest& test = *current_;
    test.codes_.push_back(event->code);
    if (value && test.recordedSize_ != 0 && event->code == test.recordedCode_) {
        const auto* bytes = static_cast<const uint8_t*>(value);
        test.values_.emplace_back(bytes, bytes + test.recordedSize_);
    }
    if (test.onEvent) test.onEvent(reinterpret_cast<CControl*>(actionCode), event->code, value);
}

// Record copies this many bytes from each value that comes with the code, so the size must not
// exceed what the value holds. Zero turns the copying off.
void ControlsTest::RecordValues(size_t size, uint32_t code) {
    recordedSize_ = size;
    recordedCode_ = code;
}

CLabel* ControlsTest::MakeButton(CControl* container, SkIRect place, std::u16string_view text) {
    auto* button = MakeFocusable<CLabel>(container->GetChildHost(), place, {Property(PROP_TEXT_COLOR_FOCUSED, kAmber)});
    // Without a callback the button's own events stay out of the recorded codes.
    button->SetCallback(nullptr);
    button->SetText(text);
    return button;
}

SkIRect ControlsTest::PlaceOf(const CControl* control) {
    const CView* view = control->GetView();
    // Relative to the parent view, like the place given to Configure, whereas ClickOn needs
    // absolute coordinates.
    return At(view->GetX(), view->GetY(), view->GetWidth(), view->GetHeight());
}

void ControlsTest::BindText(CControl* control, std::u16string_view text) {
    control->SetValueType(VALUE_TYPE_TEXT);
    control->BindValue(MakeTextValue(text));
}

void ControlsTest::BindOptions(CControl* control, std::vector<std::u16string> options, uint16_t chosen) {
    control->SetValueRecord({.kind = RECORD_LIST, .options = std::move(options)});
    control->SetValueType(VALUE_TYPE_LIST);
    control->BindValue(MakeValue(chosen));
}

std::vector<std::u16string> ControlsTest::NumberedOptions(int count) {
    std::vector<std::u16string> options;
    for (int index = 0; index < count; ++index) options.push_back(Format(u"Option %d", index));
    return options;
}

void ControlsTest::PressAndSettle(Key key, int times) {
    for (; times > 0; --times) {
        Press(key);
        Settle();
    }
}

void ControlsTest::ClickOn(const CView* view) {
    ClickAt(view->GetAbsX() + view->GetWidth() / 2, view->GetAbsY() + view->GetHeight() / 2);
}

void ControlsTest::Drag(int fromX, int fromY, int toX, int toY) {
    MoveTo(fromX, fromY);
    PressAt(fromX, fromY);
    // Passes through the midpoint, so the control sees a drag in two steps: from 0 to 100 it gets
    // 50 and then 100.
    DragTo((fromX + toX) / 2, (fromY + toY) / 2);
    DragTo(toX, toY);
    ReleaseAt(toX, toY);
    Settle();
}

bool ControlsTest::ShowsPicture(const CView* view, uint16_t id) {
    // The check for an image keeps a view without one from matching a picture that could not be
    // loaded.
    return view->GetShowImage() && view->GetImage() && view->GetImage() == LoadPicture({id});
}
