/*
 * Types into edit boxes of numbers, texts and passwords and checks what is shown and what is
 * committed. EditNumber and EditText replace the current box with a fresh, focused one that has a
 * value record, a value type and a bound value. Key presses then drive it, while committed values
 * arrive through the base fixture's recording or through onEvent. NumberRange, which does the
 * stepping arithmetic, is also tested directly.
 */
#include "gui/toolkit/controls/edit_box.h"

#include "gui/toolkit/controls/number_range.h"
#include "platform/uefi/private/setup_services.h"
#include "tests/gui/toolkit/controls/controls_test.h"

namespace {

using Numbers = std::vector<uint64_t>;

// The limits are stored as unsigned 64-bit patterns, so a maximum of -1 becomes UINT64_MAX when
// the flags say unsigned.
VALUE_RECORD Range(int64_t minimum, int64_t maximum, uint64_t step, uint8_t flags) {
    return {.kind = RECORD_INT64,
            .minimum = uint64_t(minimum),
            .maximum = uint64_t(maximum),
            .step = step,
            .displayFlags = flags};
}

class EditBoxTest : public ControlsTest {
protected:
    void Edit(uint32_t type, VALUE_RECORD record, ValueBytes value, bool replaceOnFirstKey = true) {
        if (box) page->RemoveChild(box->GetView());
        box = MakeFocusable<CEditBox>(
            page, At(0, 0, 300, 30),
            replaceOnFirstKey ? Properties{Property(PROP_REPLACE_ON_FIRST_KEY, 1)} : Properties{});
        box->SetValueRecord(std::move(record));
        box->SetValueType(type);
        box->BindValue(std::move(value));
        Focus(box);
    }
    // The value is bound and recorded as eight bytes whatever the type, so a negative INT8 is
    // expected sign-extended, as uint64_t(-2).
    void EditNumber(uint32_t type, VALUE_RECORD record, uint64_t value) {
        Edit(type, std::move(record), MakeValue(value));
        RecordValues(sizeof(uint64_t));
    }
    void EditText(uint32_t type, std::u16string_view text, bool replaceOnFirstKey = true) {
        Edit(type, {.kind = RECORD_STRING, .minimumLength = 2, .maximumLength = 8}, MakeTextValue(text),
             replaceOnFirstKey);
    }
    std::u16string Shown() const { return box->GetTextView()->GetText(); }

    CEditBox* box = nullptr;
};

TEST_F(EditBoxTest, TypedNumbersAreFilteredCutAndSnapped) {
    const struct {
        uint32_t type;
        VALUE_RECORD range;
        const char16_t *typed, *shown;
        uint64_t committed;
    } cases[] = {
        {VALUE_TYPE_UINT8, Range(0, 255, 1, DISPLAY_UNSIGNED), u"2001", u"200", 200},
        {VALUE_TYPE_UINT8, Range(2, 100, 5, DISPLAY_UNSIGNED), u"38", u"37", 37},
        {VALUE_TYPE_UINT16, Range(0, 0xFFFF, 1, DISPLAY_HEX), u"1gf", u"1F", 0x1F},
        {VALUE_TYPE_UINT16, Range(0, 9000, 1000, DISPLAY_UNSIGNED), u"2500", u"2000", 2000},
        {VALUE_TYPE_INT8, Range(-100, 100, 1, DISPLAY_SIGNED), u"5", u"5", 5},
        {VALUE_TYPE_INT8, Range(-7, 100, 5, DISPLAY_SIGNED), u"2", u"-2", uint64_t(-2)},
        {VALUE_TYPE_UINT8, Range(0, 0, 0, DISPLAY_UNSIGNED), u"0", u"0", 0},
        {VALUE_TYPE_UINT64, Range(0, -1, 1, DISPLAY_UNSIGNED), u"18446744073709551615", u"18446744073709551615",
         UINT64_MAX},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(sim::ToUtf8(test.typed));
        // The 7 must vanish at the first typed key, otherwise it would stand in front of the typed
        // digits.
        EditNumber(test.type, test.range, 7);
        Type(test.typed);
        Press(Key::Enter);
        EXPECT_EQ(Shown(), test.shown);
        EXPECT_EQ(TakeValues<uint64_t>(), Numbers{test.committed});
    }
}

TEST(NumberRangeTest, StepsNeverLeaveTheRangeOrWrapAround) {
    const NumberRange whole(Range(0, -1, 10, DISPLAY_UNSIGNED), VALUE_TYPE_UINT64);
    // A step that would pass a limit leaves the value alone and does not stop at the limit: 3 - 10
    // stays 3, and below, 1 + 5 with a maximum of 5 stays 1.
    EXPECT_EQ(whole.StepValue(3, false), 3u);
    EXPECT_EQ(whole.StepValue(UINT64_MAX - 3, true), UINT64_MAX - 3);
    const NumberRange around(Range(INT64_MIN, 5, 5, DISPLAY_SIGNED), VALUE_TYPE_INT64);
    EXPECT_EQ(around.StepValue(0, false), uint64_t(-5));
    EXPECT_EQ(around.StepValue(uint64_t(INT64_MIN), false), uint64_t(INT64_MIN));
    EXPECT_EQ(around.StepValue(1, true), 1u);
    EXPECT_TRUE(around.IsInRange(uint64_t(-1)));
    EXPECT_FALSE(around.IsInRange(6));
}

TEST_F(EditBoxTest, PlusAndMinusStepAndCommit) {
    EditNumber(VALUE_TYPE_INT8, Range(-1, 1, 1, DISPLAY_SIGNED), 0);
    Type(u"--+++");
    // A step blocked by the limit still commits the unchanged value, so five keys give five
    // values.
    EXPECT_EQ(TakeValues<int64_t>(), (std::vector<int64_t>{-1, -1, 0, 1, 1}));
}

TEST_F(EditBoxTest, LeavingTheFieldCommitsWhatWasTyped) {
    auto* other = MakeFocusable<CLabel>(page, At(0, 100, 100, 30));
    EditNumber(VALUE_TYPE_UINT8, Range(0, 255, 1, DISPLAY_UNSIGNED), 7);
    Type(u"12");
    Focus(other);
    Focus(box);
    // Coming back to the field arms the replacement again, so 34 does not follow the 12.
    Type(u"34");
    ClickAt(5, 105);
    EXPECT_EQ(TakeValues<uint64_t>(), (Numbers{12, 34}));
}

TEST_F(EditBoxTest, StoredNumberLongerThanTheFieldIsShownWholeAndNotCommittedByAStep) {
    // The stored 200 lies outside the range of 0 to 9. It is displayed as it is, but stepping from
    // it neither changes nor commits it.
    EditNumber(VALUE_TYPE_UINT8, Range(0, 9, 1, DISPLAY_UNSIGNED), 200);
    Press(Key::Backspace);
    EXPECT_EQ(Shown(), u"");
    box->BindValue(MakeValue(200));
    Type(u"+");
    EXPECT_EQ(Shown(), u"200");
    EXPECT_EQ(TakeValues<uint64_t>(), Numbers{});
}

TEST_F(EditBoxTest, TextIsCommittedZeroFilledOrSilentlyRestored) {
    using Field = std::array<char16_t, 9>;
    EditText(VALUE_TYPE_TEXT, u"previous");
    RecordValues(sizeof(Field));
    // One character is below the minimum length of two, so Enter brings the old text back. The
    // single value expected at the end shows that nothing was reported here.
    Type(u"a\r");
    EXPECT_EQ(Shown(), u"previous");
    Type(u"a b");
    Press(Key::Tab.WithShift());
    Press(Key::Enter);
    // A field holds the maximum of eight characters and a terminator. The six places after the
    // typed text must be zero and not leftovers of the longer old text.
    EXPECT_EQ(TakeValues<Field>(), std::vector{(Field{u'a', u' ', u'b'})});
}

TEST_F(EditBoxTest, PlusIsTypedIntoATextOrCommitsItWithAFlag) {
    EditText(VALUE_TYPE_TEXT, u"ab", false);
    Type(u"+");
    EXPECT_EQ(Shown(), u"ab+");

    EditText(VALUE_TYPE_TEXT, u"ab");
    Numbers flags;
    // The flags are read inside the callback, while the commit they belong to is being reported.
    onEvent = [&](CControl*, uint32_t, void*) { flags.push_back(CEditBox::CommitFlags()); };
    Type(u"+-\r");
    EXPECT_EQ(flags, (Numbers{EDIT_CALLBACK_PLUS, EDIT_CALLBACK_MINUS, 0}));
}

TEST_F(EditBoxTest, PasswordIsMaskedAndItsOwnerMayRefuseACharacter) {
    EditText(VALUE_TYPE_PASSWORD, u"", false);
    std::u16string offered;
    onEvent = [&](CControl*, uint32_t, void* value) {
        auto* character = static_cast<char16_t*>(value);
        if (character) offered += *character;
        // The owner refuses a character by overwriting it in place, so the x adds no asterisk. The
        // space is not even offered, while Backspace is.
        if (character && *character == u'x') *character = 0x2000;
    };
    Type(u"abx c");
    EXPECT_EQ(Shown(), u"***");
    Press(Key::Backspace);
    EXPECT_EQ(Shown(), u"**");
    EXPECT_EQ(offered, u"abxc\b");

    // Not even the text that comes back into an emptied field is shown.
    box->BindValue(MakeTextValue(u"ab"));
    // Emptying the field leaves less than the minimum of two characters, so the blur restores the
    // bound text.
    Type(u"\b\b");
    Events().Blur(box->GetView());
    EXPECT_EQ(Shown(), u"**");
}

}  // namespace
