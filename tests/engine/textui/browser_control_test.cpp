#include "engine/boot/security/password_hash.h"
#include "engine/boot/security/passwords.h"
#include "engine/textui/browser/date_time_methods.h"
#include "tests/engine/textui/browser_fixture.h"

namespace {

using Order = std::array<uint8_t, 3>;

sim::Bytes Fields(const auto&... values) { return TestForms::Fields(values...); }

TEST_F(BrowserTest, NumericTakesOnlyWhatIsInItsRange) {
    forms.Store(forms.Numeric<uint8_t>("Number", 1, 10, 5), {8});
    Open();
    machine.Type("11\n");
    EXPECT_TRUE(machine.Shows("Invalid Input Range"));
    EXPECT_EQ(Value<uint8_t>(), 8);
    machine.Type("\n+");
    EXPECT_EQ(Value<uint8_t>(), 8);
    EXPECT_EQ(console.At(40, 3).character, u'8');
    machine.Type("-");
    EXPECT_EQ(Value<uint8_t>(), 3);
    machine.Type("\b\n");
    EXPECT_EQ(Value<uint8_t>(), 1);

    // Leaving the row enters the number too.
    machine.Press({u'a', u'7', Key::Down});
    EXPECT_EQ(Value<uint8_t>(), 7);
}

TEST_F(BrowserTest, NumericsKeepTheirSignAndAllTheirBits) {
    forms.Store(forms.Numeric<int8_t>("Signed", -100, 100), {50});
    forms.Store(forms.Numeric<int64_t>("Wide", -5, INT64_MAX), Fields(int64_t{5'000'000'000}));
    forms.Store(forms.Numeric<uint64_t>("Unsigned", 0, UINT64_MAX), Fields(UINT64_MAX));
    Open();
    EXPECT_TRUE(machine.Shows(" 50 "));
    EXPECT_TRUE(machine.Shows(" 5000000000"));
    EXPECT_TRUE(machine.Shows(" 18446744073709551615"));

    machine.Type("300\n\n");
    EXPECT_EQ(Value<int8_t>(), 50);
    machine.Type("\b\b-7\n");
    EXPECT_EQ(Value<int8_t>(), -7);

    Select("Unsigned");
    machine.Type("18446744073709551617\n\n+");
    EXPECT_EQ(Value<uint64_t>(), UINT64_MAX);
}

TEST_F(BrowserTest, OneOfStepsRoundListsAndReplacesAStrayValue) {
    const sim::Bytes fourBytes = Fields(uint8_t{2}, 0u, 0u, 0u);
    forms.Store(forms.Question(EFI_IFR_ONE_OF_OP, "Choice", fourBytes, {5, 2, 9}, EFI_IFR_FLAG_CALLBACK),
                Fields(0x11223344));
    Open();
    EXPECT_LE(Value<uint32_t>(), 9u);

    machine.Press(Key::Enter);
    for (int i = 0; i < 3 && AttributeOf("Option 9") != kHighlightAttribute; ++i) machine.Press(Key::Down);
    machine.Press(Key::Enter);
    EXPECT_TRUE(machine.Shows("[Option 9]"));
    machine.Press(u'+');
    EXPECT_EQ(Value<uint32_t>(), 5u);

    machine.Press({Key::Enter, Key::Down, Key::Escape});
    EXPECT_EQ(Value<uint32_t>(), 5u);
    callbackAnswer = EFI_ACCESS_DENIED;
    machine.Press(u'-');
    EXPECT_TRUE(machine.Shows("[Option 5]"));
}

TEST_F(BrowserTest, OrderedListIsStoredByEnterAlone) {
    forms.Store(forms.Question(EFI_IFR_ORDERED_LIST_OP, "Order", {3, 0}, {1, 2, 3}), {3, 1, 2});
    forms.Store(forms.Question(EFI_IFR_ORDERED_LIST_OP, "Short", {2, 0}, {4, 5, 6}), {4, 5, 0x77});
    Open();
    EXPECT_EQ(console.Find("[Option 3]"), (Position{40, 3}));
    machine.Press({Key::Enter, u'-', Key::Escape});
    EXPECT_EQ(Value<Order>(), (Order{3, 1, 2}));
    // The list opens on the item that was selected last, here the second.
    machine.Press({Key::Enter, u'+', u'+', Key::Enter});
    EXPECT_EQ(Value<Order>(), (Order{1, 3, 2}));

    Select("Short");
    machine.Press({Key::Enter, u'-', u'-', Key::Enter});
    EXPECT_EQ(Value<Order>(), (Order{5, 6, 0x77}));
}

TEST_F(BrowserTest, StringKeepsItsOldTextWhenTheNewIsTooShort) {
    forms.Store(forms.Question(EFI_IFR_STRING_OP, "Name", {3, 5, 0}), Fields(u"abcd"));
    Open();
    machine.Type("\n\b\b\n");
    EXPECT_TRUE(machine.Shows("Invalid Input Range"));
    machine.Press(Key::Enter);
    EXPECT_EQ(console.Find("abcd"), (Position{40, 3}));

    machine.Type("\n\bxyz\n");
    EXPECT_EQ((Value<std::array<char16_t, 6>>().data()), std::u16string(u"abcxy"));
}

TEST_F(BrowserTest, PasswordIsSetCheckedAndCleared) {
    using Password = SETUP_PASSWORD_RECORD::Password;
    Open("Security");
    Select("Administrator Password");

    machine.Type("\nabc");
    EXPECT_TRUE(machine.Shows("│*** "));
    machine.Type("\nabd\n");
    EXPECT_TRUE(machine.Shows("Invalid Password"));
    EXPECT_EQ(Value<Password>(), Password{});
    machine.Type("\n\nabc\nabc\n");
    const Password encoded = Value<Password>();
    EXPECT_TRUE(PasswordHashMatches(u"ABC", encoded));

    machine.Type("\nwrong\n");
    EXPECT_TRUE(machine.Shows("Invalid Password"));
    machine.Type("\n\naBc\n\n");
    EXPECT_TRUE(machine.Shows("Clear Old Password. Continue?"));
    EXPECT_EQ(Value<Password>(), encoded);
    machine.Press(Key::Enter);
    EXPECT_EQ(Value<Password>(), Password{});
}

TEST_F(BrowserTest, APasswordThatCannotBeStoredIsReportedAsInvalid) {
    constexpr uint16_t kLongest = 13;
    forms.Question(EFI_IFR_PASSWORD_OP, "Secret", Fields(uint16_t{1}, kLongest));
    Open();
    // No memory for the bytes that the question would store.
    machine.pool.FailSize(kLongest * sizeof(char16_t));
    machine.Type("\nabc\nabc\n");
    EXPECT_TRUE(machine.Shows("Invalid Password"));
    EXPECT_FALSE(gValuesChanged);
}

TEST_F(BrowserTest, DateIsSteppedAndTyped) {
    machine.rtc.Set(2024, 1, 31);
    Open("Main");
    Select("System Date");
    EXPECT_TRUE(machine.Shows("[Wednesday 01/31/2024]"));
    machine.Press(u'+');
    EXPECT_TRUE(machine.Shows("[Thursday 02/01/2024] "));
    machine.Type("\t-");
    EXPECT_EQ(machine.rtc.Time().Day, 29);
    machine.Type("15");
    machine.Press(Key::Escape);
    EXPECT_EQ(machine.rtc.Time().Day, 29);
    machine.Type("-\t2025\t");
    EXPECT_TRUE(machine.Shows("[Friday 02/28/2025]"));
    EXPECT_EQ(machine.rtc.Time().Year, 2025);
}

TEST_F(BrowserTest, TimeKeepsTheLastTwoDigitsUnderEitherSetOfMethods) {
    machine.rtc.Set(2024, 1, 31, 0, 0, 0);
    Open("Main");
    Select("System Time");
    machine.Type("-\t123\t");
    EXPECT_TRUE(machine.Shows("[23:23:"));

    InstallDateTimeMethods();
    machine.Press({Key::Tab.WithShift(), u'+', Key::Up});
    EXPECT_TRUE(machine.Shows("[23:24:"));
    EXPECT_FALSE(machine.Shows("2024]"));
    machine.Type("05\t");
    EXPECT_EQ(machine.rtc.Time().Month, 1);
}

TEST_F(BrowserTest, InstalledTimeMethodsTakeAMouseEventOnlyAsEnter) {
    machine.rtc.Set(2024, 1, 31, 10, 0, 0);
    Open("Main");
    Select("System Time");
    const Position field = *console.Find("[10:00:00]");
    // Frames hand no mouse events to their controls, so the test does.
    const auto click = [&](uint32_t kind) {
        UI_INPUT& input = gApplication->input;
        input.event = {.kind = INPUT_MOUSE,
                       .mouse = {static_cast<uint32_t>(field.row), static_cast<uint32_t>(field.column), kind}};
        return gApplication->CurrentPage()->Frame(FRAME_KIND_MAIN).Selected()->HandleAction(input);
    };
    // A right click is Escape to the text setup's own methods, and drops the typed hour.
    machine.Type("12");
    EXPECT_EQ(click(MOUSE_EVENT_RIGHT_CLICK), EFI_SUCCESS);
    EXPECT_EQ(machine.rtc.Time().Hour, 10);

    // To the installed ones it is no action, before which the typed hour is stored.
    InstallDateTimeMethods();
    machine.Type("12");
    EXPECT_EQ(click(MOUSE_EVENT_RIGHT_CLICK), EFI_UNSUPPORTED);
    EXPECT_EQ(machine.rtc.Time().Hour, 12);

    machine.Type("08");
    EXPECT_EQ(click(MOUSE_EVENT_LEFT_DOUBLE_CLICK), EFI_SUCCESS);
    machine.Type("30\t");
    EXPECT_EQ(machine.rtc.Time().Hour, 8);
    EXPECT_EQ(machine.rtc.Time().Minute, 30);
}

}  // namespace
