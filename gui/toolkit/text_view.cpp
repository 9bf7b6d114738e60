#include "gui/toolkit/text_view.h"

#include "engine/core/support.h"
#include "gui/toolkit/fonts.h"
#include "platform/graphics/canvas.h"

namespace {

constexpr int32_t kAutoHeightSlack = 4;
constexpr uint32_t kDefaultTextColor = 0xFF000000;

}  // namespace

CTextView::CTextView(CView* parent) : CViewController(parent) {
    view_->SetForeColor(view_->GetForeColor() != 0 ? view_->GetForeColor() : kDefaultTextColor);
}

void CTextView::SetText(std::u16string_view text) {
    text = text.substr(0, text.find(u'\0'));
    if (text.empty() && text_.empty()) return;
    text_ = std::u16string(text);
    FitViewToText();
    view_->Invalidate();
}

std::u16string CTextView::GetPlainText() const { return StripEscapeSequences(text_); }

SkPaint CTextView::MakePaint() const {
    SkPaint paint;
    paint.setAntiAlias(true);
    paint.setTypeface(FindGuiTypeface(font));
    paint.setTextSize(static_cast<float>(fontSize));
    paint.setColor(view_->GetForeColor());
    return paint;
}

TextLayout CTextView::MakeLayout() const {
    return {
        .rect = SkRect::MakeXYWH(horizontalInset + horizontalOffset, verticalInset,
                                 view_->GetWidth() - 2 * horizontalInset - rightInset,
                                 view_->GetHeight() - 2 * verticalInset),
        .lineFactor = lineFactor,
        .lineExtra = lineExtra,
        .multiLine = multiLine,
        .breakAtWords = breakAtWords,
    };
}

TextLayout CTextView::MakeAlignedLayout() const {
    TextLayout layout = MakeLayout();
    layout.horizontalAlign = horizontalAlign;
    layout.verticalAlign = verticalAlign;
    layout.centerX = static_cast<float>(view_->GetWidth() / 2);
    return layout;
}

void CTextView::FitViewToText() {
    const bool both = view_->GetAutoSize();
    const bool fitHeight = both || view_->GetAutoSizeHeight();
    const bool fitWidth = both || (!fitHeight && view_->GetAutoSizeWidth());
    if (!fitHeight && !fitWidth) return;

    const std::u16string shown = GetPlainText();
    const SkPaint paint = MakePaint();
    const int32_t shadowRoom = view_->GetShadow() ? 2 * border : 0;
    if (fitHeight) {
        // A view that is about to take its text's width wraps at its parent's.
        const CView* parent = view_->GetParent();
        const int32_t room = both && parent ? parent->GetWidth() - 2 * horizontalInset : view_->GetWidth();
        TextLayout layout = MakeLayout();
        layout.rect.right = layout.rect.left + static_cast<float>(room - rightInset);
        const auto textHeight = static_cast<int32_t>(LayoutHeight(layout, shown, paint));
        view_->SetHeight(textHeight + 2 * verticalInset + kAutoHeightSlack + shadowRoom);
    }
    if (fitWidth) view_->SetWidth(2 * horizontalInset + MeasureText(shown, paint) - rightInset + shadowRoom);
}

void CTextView::Draw(SkCanvas& canvas) {
    SkPaint paint = MakePaint();
    TextLayout layout = MakeAlignedLayout();
    if (text_.empty()) {
        const float baseline = layout.rect.top - paint.getFontMetrics().ascent;
        if (caretShown) DrawCaret(canvas, layout.rect.left, baseline, paint.getColor());
        return;
    }
    if (view_->GetShadow()) DrawShadow(canvas);
    if (glow) paint.setMaskFilter(SkBlurMaskFilter::Create(glowRadius, view_->GetBlurStyle()));
    if (caretShown) layout.caret = caretPosition;
    DrawLayout(layout, canvas, text_, paint);
}

void CTextView::DrawShadow(SkCanvas& canvas) const {
    const auto distance = static_cast<float>(border - 2);
    SkPaint paint = MakePaint();
    paint.setColor(shadowColor);
    paint.setMaskFilter(SkBlurMaskFilter::Create(distance, SkBlurMaskFilter::kNormal_BlurStyle));
    TextLayout layout = MakeAlignedLayout();
    layout.breakAtWords = true;
    layout.rect.offset(distance, distance);
    layout.centerX += distance;
    DrawLayout(layout, canvas, GetPlainText(), paint);
}
