// CTextView: the element that lays out and draws text. See text_layout.h for the colour escapes and for measuring.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gui/toolkit/text_layout.h"
#include "gui/toolkit/view_controller.h"

// The text takes the fore colour of the view.
class CTextView : public CViewController {
public:
    explicit CTextView(CView* parent);

    // Keeps a copy, sizes the view as its auto-size flags ask and repaints.
    void SetText(std::u16string_view text);
    // With its escapes.
    const std::u16string& GetText() const { return text_; }
    // As it is shown.
    std::u16string GetPlainText() const;
    // A paint with this view's font and size, for measuring.
    SkPaint MakePaint() const;

    CTextView* AsTextView() override { return this; }
    void Draw(SkCanvas& canvas) override;
    bool DrawsContent() const override { return caretShown || !text_.empty(); }

    // Set these directly, then call SetText or invalidate the view.
    int32_t fontSize = 18;
    std::optional<EFI_GUID> font;
    int32_t horizontalAlign = TEXT_ALIGN_LEFT;
    int32_t verticalAlign = TEXT_VALIGN_CENTER;
    int32_t horizontalInset = 0;
    int32_t verticalInset = 0;
    int32_t horizontalOffset = 0;
    int32_t rightInset = 0;  // kept free at the right end
    bool multiLine = true;
    bool breakAtWords = true;
    float lineFactor = 1.0f;
    float lineExtra = 4.0f;
    bool glow = false;
    float glowRadius = 0.0f;
    int32_t border = 4;  // the shadow's distance
    uint32_t shadowColor = 0xFF000000;
    bool caretShown = false;
    uint16_t caretPosition = 0;

private:
    TextLayout MakeLayout() const;
    TextLayout MakeAlignedLayout() const;
    void FitViewToText();
    void DrawShadow(SkCanvas& canvas) const;

    std::u16string text_;
};
