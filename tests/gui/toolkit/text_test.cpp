// Breaking, colouring and placing text.
#include "gui/toolkit/surface.h"
#include "gui/toolkit/text_view.h"
#include "tests/gui/toolkit/toolkit_test.h"

namespace {

// Checks line breaking and fitting on bare strings, and whole text views by the pixels they leave
// on the screen. AddText puts white text on the page; a test then sets fields such as alignment or
// font size, calls SetText or Invalidate, lets a pass draw it, and reads the result with Ink or
// CountPixels. Expected widths mostly come from MeasureText with the view's own paint, so they
// hold whatever the font's glyphs measure.
class TextTest : public ToolkitTest {
protected:
    CTextView* AddText(int x, int y, int width, int height, std::u16string_view text) {
        auto* element = Add<CTextView>(page, x, y, width, height);
        element->GetView()->SetForeColor(0xFFFFFFFF);
        element->SetText(text);
        return element;
    }

    // The box around the pixels of the view that are not black, in the view's coordinates.
    SkRect Ink(const CTextView* element) {
        const CView* view = element->GetView();
        SkRect ink;
        for (int y = 0; y < view->GetHeight(); ++y) {
            for (int x = 0; x < view->GetWidth(); ++x) {
                // Each lit pixel counts as a 1 x 1 box, so right and bottom lie one past the last
                // lit pixel. With nothing lit the box stays empty.
                if (Pixel(view->GetAbsX() + x, view->GetAbsY() + y) != 0) ink.join(SkRect::MakeXYWH(x, y, 1, 1));
            }
        }
        return ink;
    }
};

TEST_F(TextTest, LinesBreakBetweenWordsWhereTheyCan) {
    const SkPaint paint = AddText(0, 0, 1, 1, u"")->MakePaint();
    // The room is the measured width of the second string, and the length is how many UTF-16 units
    // the line uses up. Spaces at the break belong to the line they end even where they do not
    // fit, so "abc   def" gives 6, and a newline is counted with its line. A word too long is cut.
    // With no room at all one character is still taken, so a caller moves on, and a surrogate pair
    // counts as one character of two units.
    const struct {
        const char16_t *text, *room;
        size_t length;
    } cases[] = {{u"abc def", u"abc de", 4},    {u"abc   def", u"abc", 6},   {u"abcdef", u"abcd", 4}, {u"abc", u"", 1},
                 {u"ab\ncd", u"abcdefghij", 3}, {u"abc def", u"abc def", 7}, {u"\U0001F600x", u"", 2}};
    for (const auto& test : cases) {
        EXPECT_EQ(BreakLine(test.text, paint, MeasureText(test.room, paint)), test.length) << sim::ToUtf8(test.text);
    }
    // One pixel more than "abc" gives 4: a character that fits only in part is counted.
    EXPECT_EQ(FitChars(u"abcdef", paint, MeasureText(u"abc", paint) + 1), 4u);
}

TEST_F(TextTest, EscapesColourTheTextAndTakeNoRoom) {
    // The second text spells its first escape out as a backslash, x1b and so on, which works as
    // well, and the short real escape after it leaves the colour alone. An unknown colour number
    // gives black. In the last text neither the escape with a number too few nor the one cut off
    // changes the colour.
    const struct {
        const char16_t* text;
        uint32_t color;
    } cases[] = {{u"A\x1b[0;31;40mB", 0xFF0037},
                 {u"A\\x1b[0;33;40m\x1b[mB", 0xFFF100},
                 {u"A\x1b[0;50;40mB", 0x000000},
                 {u"A\x1b[0;31mB\x1b[0;3", 0xFFFFFF}};
    // Neither black nor white, so that black letters can be counted too.
    page->SetBackColor(0xFF004000);
    for (const auto& test : cases) {
        CTextView* element = AddText(0, 0, 0, 60, u"");
        element->fontSize = 48;
        element->GetView()->SetAutoSizeWidth(true);
        element->SetText(test.text);
        Pass();
        const int middle = MeasureText(u"A", element->MakePaint());
        const int width = MeasureText(u"AB", element->MakePaint());
        // As wide as "AB" alone, so the escapes take no room.
        EXPECT_EQ(element->GetView()->GetWidth(), width);
        EXPECT_GT(CountPixels({0, 0, middle, 60}, 0xFFFFFF), 50);
        EXPECT_GT(CountPixels({middle, 0, width, 60}, test.color), 50) << sim::ToUtf8(test.text);
        // Otherwise the next case would be drawn over this one.
        page->RemoveChild(element->GetView());
    }
}

TEST_F(TextTest, Alignment) {
    CTextView* element = AddText(0, 0, 200, 100, u"HH\nHHHH");
    const auto place = [&](int32_t horizontal, int32_t vertical) {
        element->horizontalAlign = horizontal;
        element->verticalAlign = vertical;
        element->GetView()->Invalidate();
        Pass();
        return Ink(element);
    };
    const SkRect first = place(TEXT_ALIGN_LEFT, TEXT_VALIGN_TOP);
    EXPECT_LT(first.left, 3);
    EXPECT_LT(first.top, 8);
    const SkRect centred = place(TEXT_ALIGN_CENTER, TEXT_VALIGN_CENTER);
    EXPECT_NEAR(centred.left, 200 - centred.right, 2);
    EXPECT_NEAR(centred.top, 100 - centred.bottom, 3);
    const SkRect last = place(TEXT_ALIGN_RIGHT, TEXT_VALIGN_BOTTOM);
    EXPECT_GT(last.right, 197);
    // Two lines of 22 pixels make a block of 44, so bottom alignment moves it down by 100 - 44 =
    // 56.
    EXPECT_EQ(last.top, first.top + 100 - 2 * 22);
    EXPECT_EQ(last.height(), first.height());
}

TEST_F(TextTest, SixtyLinesAreAllDrawn) {
    std::u16string text;
    for (int line = 0; line < 60; ++line) text += u"line\n";
    CTextView* element = AddText(0, 0, 100, 0, u"");
    element->fontSize = 8;
    element->GetView()->SetAutoSizeHeight(true);
    element->SetText(text);
    Pass();
    // 12 pixels a line and 4 more make 724. The newline after the last line adds no line.
    EXPECT_EQ(element->GetView()->GetHeight(), 60 * 12 + 4);
    EXPECT_GT(Ink(element).height(), 59 * 12);
}

TEST_F(TextTest, TheCaretFollowsTheText) {
    CTextView* element = AddText(0, 0, 200, 60, u"");
    element->caretShown = true;
    element->GetView()->Invalidate();
    Pass();
    // Empty text has no ink of its own, so this is the caret alone, one pixel wide.
    EXPECT_EQ(Ink(element).width(), 1);
    EXPECT_EQ(Ink(element).height(), 16);

    element->caretPosition = 3;
    // Spaces leave no ink, so Ink still finds only the caret, now three spaces in.
    element->SetText(u"    ");
    Pass();
    EXPECT_NEAR(Ink(element).left, MeasureText(u"   ", element->MakePaint()), 1);
    // Position 3 is just after the newline, so the caret stands at the start of the second line.
    element->SetText(u"  \n");
    Pass();
    EXPECT_EQ(Ink(element).left, 0);
    EXPECT_GT(Ink(element).top, 30);
}

TEST_F(TextTest, ATooltipSurroundsItsText) {
    CTooltip* tooltip = CScreen::Instance().tooltip;
    tooltip->SetText(u"Forty characters of text for the tooltip");
    tooltip->GetView()->SetX(10);
    tooltip->GetView()->SetY(10);
    tooltip->GetView()->SetVisible(true);
    Pass();
    SkRect expected = tooltip->GetTextView()->GetView()->GetBounds();
    // The box is the text view's with three pixels more on every side.
    expected.outset(3, 3);
    EXPECT_EQ(tooltip->GetView()->GetBounds(), expected);
    EXPECT_EQ(Pixel(10, 10), 0xFFFFFFu);
}

TEST_F(TextTest, FiveScriptsDrawWithoutAnEmptyBox) {
    const auto picture = [&](char16_t character) {
        CTextView* element = AddText(0, 0, 30, 30, {&character, 1});
        Pass();
        const SkBitmap& bitmap = element->GetView()->GetSurface()->bitmap;
        // Copied, because the view is removed before the pixels are compared.
        std::vector pixels(bitmap.getPixels(), bitmap.getPixels() + 30 * 30);
        EXPECT_FALSE(character != u'\uE777' && Ink(element).isEmpty());
        page->RemoveChild(element->GetView());
        return pixels;
    };
    // A private-use character for which the font is expected to have no glyph; a character that
    // looks just like it was not found either.
    const std::vector<uint32_t> missing = picture(u'\uE777');
    for (const char16_t character : std::u16string_view(u"éЖ设定あ설")) EXPECT_NE(picture(character), missing);

    AddText(10, 10, 800, 30, u"Setup Réglages Настройки 设置 設定 セットアップ 설정");
    Pass();
    // Nothing is checked here; the picture is for looking at.
    SaveScreenshot("five-scripts");
}

}  // namespace
