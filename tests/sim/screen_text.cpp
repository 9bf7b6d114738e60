/*
 * Reads the texts on the simulated screen straight from the tree of views, each with the rectangle
 * in which it can be seen. One walk from the root narrows that rectangle on its way down and
 * passes each visible text to a filter. The public functions differ in the filter: one takes every
 * text, the other those that do not fit their place. The search by content goes through the
 * unfiltered list.
 */
#include "tests/sim/screen_text.h"

#include <algorithm>

#include "gui/toolkit/screen.h"
#include "gui/toolkit/text_view.h"
#include "gui/toolkit/view.h"
#include "tests/sim/firmware/pool.h"

namespace sim {
namespace {

// Intersects the two. Where they do not overlap, right ends up at or before left, or bottom at or
// above top, and further clipping cannot undo that; Collect tests for it.
ShownText Clipped(ShownText area, const CView& view) {
    area.left = std::max(area.left, view.GetAbsX());
    area.top = std::max(area.top, view.GetAbsY());
    area.right = std::min(area.right, view.GetAbsX() + view.GetWidth());
    area.bottom = std::min(area.bottom, view.GetAbsY() + view.GetHeight());
    return area;
}

using TextFilter = bool (*)(const CTextView&, const ShownText&);

void Collect(const CView& view, const ShownText& clip, TextFilter filter, std::vector<ShownText>& texts) {
    // Hides the children as well, whatever their own state.
    if (!view.IsVisible() || view.GetAlpha() == 0) return;
    ShownText own = Clipped(clip, view);
    if (const CTextView* text = view.GetTextView(); text && own.left < own.right && own.top < own.bottom) {
        own.text = ToUtf8(text->GetPlainText());
        if (!own.text.empty() && filter(*text, own)) texts.push_back(own);
    }
    for (const CView* child = view.GetFirstChild(); child; child = child->GetNextSibling()) {
        // Children of a view that does not clip may show outside it, so they get the clip that the
        // view itself was given. For the same reason the walk goes on below a view that is out of
        // sight.
        Collect(*child, view.GetClipChildren() ? own : clip, filter, texts);
    }
}

std::vector<ShownText> CollectShown(TextFilter filter) {
    const Pool::Looking looking;
    std::vector<ShownText> texts;
    const Display& display = Display::Get();
    // The views outlive the graphical setup, but not its picture.
    const CView* root = display.ShowsPicture() ? CScreen::Instance().rootView : nullptr;
    if (root) Collect(*root, {{}, 0, 0, display.Width(), display.Height()}, filter, texts);
    return texts;
}

// The text view lays out and draws its text in this rectangle.
TextLayout LayoutOf(const CTextView& text) {
    // With a width of 200, a horizontal inset of 10 and a right inset of 5, lines have 175 pixels.
    const CView& view = *text.GetView();
    return {
        .rect = SkRect::MakeXYWH(0, 0, view.GetWidth() - 2 * text.horizontalInset - text.rightInset,
                                 view.GetHeight() - 2 * text.verticalInset),
        .lineFactor = text.lineFactor,
        .lineExtra = text.lineExtra,
        .multiLine = text.multiLine,
        .breakAtWords = text.breakAtWords,
    };
}

// Where a line of that width starts, in screen pixels.
int LineLeft(const CTextView& text, const TextLayout& layout, int width) {
    // A line wider than the room starts at the left edge whatever the alignment, so it overflows
    // on the right. With a room of 100, a centred line of 40 moves by 30.
    const int left = text.GetView()->GetAbsX() + text.horizontalInset + text.horizontalOffset;
    const int room = static_cast<int>(layout.rect.width());
    if (text.horizontalAlign == TEXT_ALIGN_RIGHT) return left + std::max(0, room - width);
    if (text.horizontalAlign == TEXT_ALIGN_CENTER) return left + std::max(0, room - width) / 2;
    return left;
}

bool IsCut(const CTextView& text, const ShownText& shown) {
    const TextLayout layout = LayoutOf(text);
    const SkPaint paint = text.MakePaint();
    std::u16string plain = text.GetPlainText();
    // Blanks at the end cannot be seen, so they must not make a text count as cut. A text of
    // nothing else becomes empty, as npos + 1 is 0.
    plain.erase(plain.find_last_not_of(u" \r\n") + 1);
    if (!layout.multiLine) {
        const int width = MeasureText(plain, paint);
        const int left = LineLeft(text, layout, width);
        // Beyond its own view, or beyond the part of it that the views around it leave visible.
        return static_cast<float>(width) > layout.rect.width() || left < shown.left || left + width > shown.right;
    }
    // A text of a single line passes even in a lower box. At size 20 and factor 1.2 a line takes
    // 24: in a box of 20, a height of 24 is not cut but one of 48 is.
    const float lineHeight = paint.getTextSize() * layout.lineFactor + layout.lineExtra;
    const float height = LayoutHeight(layout, plain, paint);
    return height > lineHeight && height > layout.rect.height();
}

std::string_view Trimmed(std::string_view text) {
    // For a text of spaces alone the search gives npos, and the minimum turns that into the whole
    // length.
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace

std::vector<ShownText> GraphicalTexts() {
    return CollectShown([](const CTextView&, const ShownText&) { return true; });
}

std::vector<ShownText> CutTexts() { return CollectShown(IsCut); }

// An equal text wins over one that merely contains the words, wherever it stands. Among several of
// a kind the last in the walk is returned, which takes a view before its children.
std::optional<ShownText> FindGraphicalText(std::string_view text) {
    std::optional<ShownText> equal, containing;
    for (const ShownText& shown : GraphicalTexts()) {
        if (Trimmed(shown.text) == text) equal = shown;
        if (shown.text.find(text) != std::string::npos) containing = shown;
    }
    return equal ? equal : containing;
}

}  // namespace sim
