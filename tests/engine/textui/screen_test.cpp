#include <algorithm>

#include "engine/textui/drawing.h"
#include "engine/textui/hot_keys.h"
#include "engine/textui/post_messages.h"
#include "engine/textui/text_conversion.h"
#include "tests/engine/textui/text_screen_fixture.h"

namespace {

using Lines = std::vector<std::u16string>;
using Calls = std::vector<std::string>;

TEST_F(TextScreenTest, FlushWritesOnlyWhatChanged) {
    DrawString(0, 5, std::u16string(60, u'a'), 0x1F);
    Flush();
    console.calls.clear();
    DrawString(30, 5, u"b", 0x1F);
    Flush();
    EXPECT_EQ(console.calls, (Calls{"EnableCursor 0", "SetCursorPosition 0,5", "SetAttribute 1F",
                                    "SetCursorPosition 30,5", "OutputString b"}));

    console.calls.clear();
    Flush();
    EXPECT_EQ(console.calls, Calls{});
}

TEST_F(TextScreenTest, AFlushWithoutMemoryWritesCellByCellAndAgainLater) {
    DrawString(2, 4, u"short 語 of memory", 0x1F);
    AddDirtyRow(4);
    machine.pool.FailAfter(0);
    FlushScreen();
    machine.pool.StopFailing();
    EXPECT_EQ(console.Row(4), "  short 語 of memory");
    EXPECT_EQ(console.At(2, 4).attribute, 0x1F);

    console.calls.clear();
    FlushScreen();
    const auto whole = [](const std::string& call) { return call.starts_with("OutputString short \xEF\xBF\xB1"); };
    EXPECT_TRUE(std::ranges::any_of(console.calls, whole));
    EXPECT_EQ(console.Row(4), "  short 語 of memory");
}

// What needs memory is left out; frames and blanks need none and are drawn.
TEST_F(TextScreenTest, DrawingWithoutMemoryLeavesOutOnlyWhatItCannotBuild) {
    machine.pool.FailAfter(0);
    DrawWindow(10, 2, 20, 5, 0x1F, true, false);
    DrawBlanks(12, 4, 3, 0x2F);
    DrawTextLines(12, 3, 16, 2, u"no room for this", 0x1F);
    EXPECT_EQ(Ellipsize(u"too long a text", 8), u"");
    EXPECT_EQ(MarkGlyphWidths(u"語 and more than a few letters"), u"");
    AddAllRowsDirty();
    FlushScreen();
    machine.pool.StopFailing();
    EXPECT_EQ(console.At(10, 2).character, u'┌');
    EXPECT_EQ(console.At(20, 2).character, u'─');
    EXPECT_EQ(console.At(29, 6).character, u'┘');
    EXPECT_EQ(console.At(12, 4).attribute, 0x2F);
    EXPECT_FALSE(machine.Shows("no room"));

    DrawTextLines(12, 3, 16, 2, u"room for this", 0x1F);
    Flush();
    EXPECT_TRUE(machine.Shows("room for this"));
}

TEST_F(TextScreenTest, WideGlyphsTakeTwoCellsAndLeaveNoHalves) {
    DrawString(20, 0, u"x\xFFF1語y", kPlainAttribute);
    Flush();
    EXPECT_EQ(console.At(23, 0).character, u'y');

    DrawString(21, 0, u"z", kPlainAttribute);
    Flush();
    EXPECT_EQ(console.Row(0), std::string(20, ' ') + "xz y");

    DrawString(9, 1, u"語", kPlainAttribute);
    Flush();
    FillRectangle(10, 1, 5, 1, 0x10);
    Flush();
    EXPECT_EQ(console.Row(1), "");
}

TEST_F(TextScreenTest, NothingIsDrawnOffTheScreenOrIntoItsLastCell) {
    SetScreenSize(240, 56);
    ASSERT_EQ(ScreenColumns() * ScreenRows(), 3100u);
    FillRectangle(100, 0, 5, 5, 0x10);
    FillRectangle(0, 31, 5, 5, 0x10);
    FillRectangle(0, 0, 1, 1, 0x20);
    FillRectangle(90, 25, 50, 50, 0x30);
    DrawString(97, 30, u"abcdef", kPlainAttribute);
    Flush();
    EXPECT_EQ(console.At(0, 0).attribute, 0x20);
    EXPECT_EQ(console.At(0, 1).attribute, kPlainAttribute);
    EXPECT_EQ(console.At(98, 29).attribute, 0x30);
    EXPECT_EQ(console.At(99, 29).attribute, kPlainAttribute);
    EXPECT_EQ(console.Row(30), std::string(97, ' ') + "ab");
}

TEST_F(TextScreenTest, ClearingDoesNotHideWhatIsDrawnAgain) {
    for (int round = 0; round < 2; ++round) {
        ClearTextScreen();
        DrawString(3, 3, u"again", kPlainAttribute);
        FlushScreen();
        EXPECT_TRUE(machine.Shows("again"));
    }
}

TEST_F(TextScreenTest, ConsoleWithoutTheWideModeGetsTheNarrowLayout) {
    console.modes[2] = {0, 0};
    EXPECT_EQ(SetTextLayout(), EFI_SUCCESS);
    EXPECT_EQ(console.State().Mode, 0);
    EXPECT_EQ(ScreenColumns(), 80u);
    EXPECT_EQ(ScreenRows(), 24u);
    EXPECT_EQ(gFrameLayout->back().row, 23);
}

TEST_F(TextScreenTest, TextWrapsAtSpacesAndCarriesItsColour) {
    EXPECT_EQ(WrapText(u"one two three", 8), (Lines{u"one two", u"three"}));
    EXPECT_EQ(WrapText(u"one two three", 7), (Lines{u"one", u"two", u"three"}));
    EXPECT_EQ(WrapText(u"abcdefghij", 4), (Lines{u"abcd", u"efgh", u"ij"}));
    EXPECT_EQ(WrapText(u"a\r\n\nb\rc\n", 9), (Lines{u"a", u"", u"b", u"c"}));
    EXPECT_EQ(WrapText(u"語語語", 5), (Lines{u"語語", u"語"}));
    EXPECT_EQ(WrapText(u"ab", 0), (Lines{u"a", u"b"}));
    EXPECT_EQ(WrapText(u"\x1B[1;31;44m" + std::u16string(500, u'x'), 1), Lines(500, u"\x1B[1;31;44mx"));

    // Lines past what the memory left holds are left out.
    machine.pool.FailLargerThan(64 * 1024);
    const Lines cut = WrapText(std::u16string(20000, u'y'), 1);
    EXPECT_GE(cut.size(), 1000u);
    EXPECT_LT(cut.size(), 20000u);
    EXPECT_EQ(cut.back(), u"y");
}

TEST_F(TextScreenTest, EscapesChangeOnlyThePartsThatTheyGive) {
    DrawString(0, 0, u"A\x1B[1;31;44mB\x1B[;;42mC\x1B[0;41mD\x1B[123456789mE", 0x0F);
    Flush();
    EXPECT_EQ(AttributeOf("A"), 0x0F);
    EXPECT_EQ(AttributeOf("B"), 0x1C);
    EXPECT_EQ(AttributeOf("C"), 0x2F);
    EXPECT_EQ(AttributeOf("D"), 0x47);
    EXPECT_TRUE(machine.Shows("[123456789mE"));
}

TEST_F(TextScreenTest, PostMessagesScrollBelowTheLogo) {
    PrintPostMessage(u"A\x1B[1;31;44mB", true);
    EXPECT_EQ(console.Row(0), "");
    SetPostMessageTop(5);
    DrawString(0, 4, u"logo", kPlainAttribute);
    Flush();
    EXPECT_EQ(console.Row(0), "");
    EXPECT_EQ(console.At(0, 5), (sim::Console::Cell{u'A', 0x07}));
    EXPECT_EQ(console.At(1, 5), (sim::Console::Cell{u'B', 0x1C}));

    for (int line = 1; line <= 30; ++line) PrintPostMessage(sim::ToUtf16(std::to_string(line)), true);
    EXPECT_EQ(console.Row(4), "logo");
    EXPECT_EQ(console.Row(5), "11");
    EXPECT_EQ(console.Row(24), "30");

    PrintPostMessage(std::u16string(80, u'x') + u"y\r\nz", true);
    EXPECT_EQ(console.Row(21), "30");
    EXPECT_EQ(console.Row(23), "y");
    EXPECT_EQ(console.Row(24), "z");
}

TEST_F(TextScreenTest, PlainPostTextGoesOnFromTheCursorAndSurvivesANarrowerScreen) {
    for (const auto* text : {u"ab", u"cd", u"\nefg\rE\r\n"}) PrintPostMessage(text, false);
    ShrinkScreenWidth(80);
    SetScreenSize(80, 25);
    ASSERT_EQ(SetTextMode(), EFI_SUCCESS);
    SetPostMessageTop(0);
    EXPECT_EQ(console.Row(0), "abcd");
    EXPECT_EQ(console.Row(1), "Efg");
}

TEST(KeyMatchTest, EitherSideCountsOnlyWhenBothAreWanted) {
    EXPECT_TRUE(KeyShiftStateMatch(0x80000001, 0x03));
    EXPECT_TRUE(KeyShiftStateMatch(0x80000000, 0));
    EXPECT_TRUE(KeyShiftStateMatch(0x80000026, 0x3F));
    EXPECT_FALSE(KeyShiftStateMatch(0x80000001, 0x02));
    EXPECT_FALSE(KeyShiftStateMatch(0x80000000, 0x03));
    EXPECT_FALSE(KeyShiftStateMatch(0x80000005, 0x03));
}

TEST(TextConversionTest, NumbersEndAtTheFirstOtherCharacter) {
    EXPECT_EQ(static_cast<int64_t>(StringToNumber(u"-12", BASE_SIGNED_DECIMAL)), -12);
    EXPECT_EQ(StringToNumber(u"-12", BASE_DECIMAL), 0u);
    EXPECT_EQ(StringToNumber(u"12a", BASE_DECIMAL), 12u);
    EXPECT_EQ(StringToNumber(u"1Fa:", BASE_HEXADECIMAL), 0x1FAu);
}

TEST(TextConversionTest, WeekdaysAgreeWithTheCalendar) {
    using namespace std::chrono;
    for (sys_days day = 0y / 1 / 1; day < sys_days(2500y / 1 / 1); day += days(13)) {
        const year_month_day date = day;
        EFI_TIME time{};
        time.Year = static_cast<uint16_t>(int{date.year()});
        time.Month = static_cast<uint8_t>(unsigned{date.month()});
        time.Day = static_cast<uint8_t>(unsigned{date.day()});
        ASSERT_EQ(GetDayOfWeek(time), weekday(day).c_encoding()) << time.Year;
    }
}

}  // namespace
