// The base of all controls, and the texts of their values.
#include "gui/toolkit/compositor.h"
#include "gui/toolkit/image_cache.h"
#include "gui/toolkit/properties.h"
#include "platform/uefi/private/picture_ids.h"
#include "tests/gui/toolkit/toolkit_test.h"

namespace {

using ControlTest = ToolkitTest;

// Keeps the codes in the order they arrive, so one comparison checks the sequence and also that
// nothing extra was reported.
class Container : public CViewController {
public:
    explicit Container(CView* parent) : CViewController(parent) {}
    void OnNotify(uint32_t code) override { codes.push_back(code); }
    std::vector<uint32_t> codes;
};

TEST_F(ControlTest, TheDecorationFollowsTheState) {
    auto* control = Add<CControl>(page, 0, 0, 100, 40);
    control->Refresh();
    Pass();
    // A control without properties paints nothing, even after a refresh.
    EXPECT_EQ(Pixel(50, 20), 0u);

    // The colours differ only in the last byte, so the pixel read back, which comes without alpha,
    // names the state: 1 normal, 2 focused, 3 disabled, 4 hovered.
    Apply(control, {Property(PROP_DRAW_FILL, true), Property(PROP_FOCUSABLE, true),
                    Property(PROP_FILL_COLOR_NORMAL, 0xFF000001), Property(PROP_FILL_COLOR_FOCUSED, 0xFF000002),
                    Property(PROP_FILL_COLOR_DISABLED, 0xFF000003), Property(PROP_FILL_COLOR_HOVER, 0xFF000004)});
    const auto fill = [&] {
        control->Refresh();
        Pass();
        return Pixel(3, 3);
    };
    EXPECT_EQ(fill(), 1u);
    // The fill begins inside the control's edge: (3, 3) is painted and (2, 2) is not.
    EXPECT_EQ(Pixel(2, 2), 0u);
    MoveTo(90, 30);
    EXPECT_EQ(fill(), 4u);
    control->RegisterFocus();
    Events().ActivateFocus();
    EXPECT_EQ(fill(), 4u);  // no colour is given for focused and hovered
    // With the cursor off the control only the focus is left, so 2 takes the place of 4. This also
    // proves that the focus was there while the hover colour hid it.
    MoveTo(500, 500);
    EXPECT_EQ(fill(), 2u);
    control->SetState(CONTROL_STATE_DISABLED);
    EXPECT_EQ(fill(), 3u);
    control->SetState(CONTROL_STATE_HIDDEN);
    EXPECT_EQ(fill(), 0u);
}

TEST_F(ControlTest, FocusHoverAndNavigationKeysReachTheContainer) {
    auto* container = Add<Container>(page, 0, 0, 100, 100);
    // The plain view between the two makes the control a deeper descendant, so its reports have to
    // climb past a view without a controller of its own.
    auto* control = Add<CControl>(AddView(container->GetView(), 0, 0, 100, 100), 0, 0, 50, 50);
    control->SetFocusable(true);
    control->RegisterFocus();
    Events().ActivateFocus();
    EXPECT_EQ(FocusChainView, control->GetView());
    MoveTo(5, 5);
    // A second move inside the control must not report the hover again: three moves give one
    // hovered and one unhovered.
    MoveTo(6, 6);
    MoveTo(500, 500);
    // Four keys give two codes. Enter gives none, and the plain and the shifted Tab give one
    // between them.
    for (const Key key : {Key::PageDown, Key::Enter, Key::Tab.WithShift(), Key::Tab}) Press(key);
    EXPECT_EQ(container->codes, (std::vector<uint32_t>{NOTIFY_CHILD_FOCUSED, NOTIFY_CHILD_HOVERED,
                                                       NOTIFY_CHILD_UNHOVERED, NOTIFY_KEY_PAGE_DOWN, NOTIFY_KEY_TAB}));
}

TEST_F(ControlTest, TheHandShowsOnlyOverWhatCanReport) {
    const auto shows = [](uint16_t id) {
        return CCompositor::Instance().cursorView->GetImage() ==
               CImageCache::Instance().GetFromSet(DEFAULT_IMAGE_SET_GUID, id);
    };
    auto* control = Add<CControl>(page, 0, 0, 50, 50);
    control->SetFocusable(true);
    control->SetCallback([](uint64_t, CONTROL_EVENT*, void*) {});
    // Focus and callback are the same in each round, so the action code alone decides. Both 0 and
    // UINT64_MAX count as having none, and only 7 brings the hand.
    for (const uint64_t actionCode : {uint64_t{0}, UINT64_MAX, uint64_t{7}}) {
        control->SetActionCode(actionCode);
        MoveTo(5, 5);
        EXPECT_EQ(shows(PICTURE_CURSOR_HAND), actionCode == 7);
        // Leaving the control puts the arrow back, so each round starts from the same picture.
        MoveTo(500, 500);
        EXPECT_TRUE(shows(PICTURE_CURSOR_ARROW));
    }
}

TEST_F(ControlTest, AChildGlidesToTheEdgeOfTheViewport) {
    auto* list = Add<CControl>(page, 0, 50, 100, 100);
    CView* content = AddView(list->GetView(), 0, 0, 100, 1000);
    CView* row = AddView(content, 0, 500, 100, 30);
    // The row ends at 500 + 30 = 530 and has to end 10 above the bottom of the 100 high viewport,
    // at 90. The content therefore moves to 90 - 530 = -440.
    list->AnimateAlignChild(content, row, list->GetView(), 10, AXIS_VERTICAL, EDGE_END);
    Advance(50);
    // Half of the time gives an eighth of the way, -55, as 0.5 cubed is 1/8. The glide starts
    // slowly, and a linear one would be at -220.
    EXPECT_NEAR(content->GetY(), -440 / 8, 4);
    Advance(50);
    EXPECT_EQ(content->GetY(), -440);
    list->AlignChild(content, row, list->GetView(), 10, EDGE_START);
    // Aligned to the start, the row sits 10 below the top of the list, which is at 50. This call
    // moves it at once, with no Advance.
    EXPECT_EQ(row->GetAbsY(), 60);
}

TEST(ValueTest, Formatting) {
    const EFI_TIME time{.Year = 2023, .Month = 12, .Day = 31, .Hour = 9, .Minute = 5, .Second = 3};
    // The signed byte 0xFF is widened to 64 bits before it is printed, hence sixteen hex digits.
    // Bytes missing from a value count as zero, a boolean of 2 prints as 1, and the odd last byte
    // of a text, half a character, is dropped.
    const struct {
        ValueBytes value;
        uint32_t type;
        uint8_t flags;
        const char16_t* text;
    } cases[] = {
        {{0xFF}, VALUE_TYPE_INT8, DISPLAY_SIGNED, u"-1"},
        {{0xFF}, VALUE_TYPE_INT8, DISPLAY_HEX, u"FFFFFFFFFFFFFFFF"},
        {{0xFF}, VALUE_TYPE_UINT32, DISPLAY_UNSIGNED, u"255"},  // shorter than its type
        {MakeValue(UINT64_MAX), VALUE_TYPE_UINT64, DISPLAY_UNSIGNED, u"18446744073709551615"},
        {MakeValue(INT64_MIN), VALUE_TYPE_INT64, DISPLAY_SIGNED, u"-9223372036854775808"},
        {{0}, VALUE_TYPE_UINT8, DISPLAY_HEX, u"0"},
        {{2}, VALUE_TYPE_BOOLEAN, 0, u"1"},
        {{'h', 0, 'i', 0, '!'}, VALUE_TYPE_TEXT, 0, u"hi"},  // no terminator
        {MakeValue(time), VALUE_TYPE_DATE, 0, u"12/31/2023"},
        {MakeValue(time), VALUE_TYPE_TIME, 0, u"09:05:03"},
        {MakeValue(time), VALUE_TYPE_SHORT_TIME, 0, u"09:05"},
    };
    // One string serves all the cases, so each call has to replace what the one before left in it.
    std::u16string text;
    for (const auto& test : cases) {
        EXPECT_TRUE(FormatValue(test.value, text, test.type, test.flags));
        EXPECT_EQ(text, test.text);
    }
    // A type without a format is refused. DigitCount below counts the minus sign, so -120 has 4,
    // but gives 0 for zero although zero is printed as one digit.
    EXPECT_FALSE(FormatValue(ValueBytes{1}, text, 117, 0));
    EXPECT_EQ(DigitCount(MakeValue<int8_t>(-120), DISPLAY_SIGNED, VALUE_TYPE_INT8), 4);
    EXPECT_EQ(DigitCount(MakeValue<uint16_t>(0x1F0), DISPLAY_HEX, VALUE_TYPE_UINT16), 3);
    EXPECT_EQ(DigitCount(MakeValue<uint16_t>(0), DISPLAY_UNSIGNED, VALUE_TYPE_UINT16), 0);
}

TEST(ValueTest, ParsingRefusesWhatWouldWrapAround) {
    const struct {
        const char16_t* text;
        uint8_t flags;
        // Empty means that the text must be refused. A negative number is held as its 64-bit
        // pattern, so -12 is compared as 2^64 - 12.
        std::optional<uint64_t> number;
    } cases[] = {
        {u"1f", DISPLAY_HEX, 31},
        {u"", DISPLAY_HEX, 0},
        {u"1g", DISPLAY_HEX, {}},
        {u"FFFFFFFFFFFFFFFF", DISPLAY_HEX, UINT64_MAX},
        {u"10000000000000000", DISPLAY_HEX, {}},
        {u" -12abc", DISPLAY_SIGNED, -12},
        {u"-9223372036854775808", DISPLAY_SIGNED, INT64_MIN},
        {u"9223372036854775808", DISPLAY_SIGNED, {}},
        {u"18446744073709551615", DISPLAY_UNSIGNED, UINT64_MAX},
        {u"18446744073709551616", DISPLAY_UNSIGNED, {}},
        {u"-1", DISPLAY_UNSIGNED, {}},
    };
    // Hex refuses a foreign letter, while signed input skips a leading space and stops at the
    // first letter, so " -12abc" gives -12. The limits are exact: 2^64 - 1 passes as unsigned and
    // 2^64 does not.
    for (const auto& test : cases) {
        ValueBytes value;
        EXPECT_EQ(ParseValue(test.text, value, VALUE_TYPE_UINT64, test.flags), test.number.has_value());
        // A refused text must also leave the value empty, with no digits read so far in it.
        EXPECT_EQ(value, test.number ? MakeValue(*test.number) : ValueBytes{}) << sim::ToUtf8(test.text);
    }
}

}  // namespace
