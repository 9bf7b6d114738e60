// Filling and drawing a frame. Its keys are in frame_navigation.cpp.
#include "engine/textui/browser/frame.h"

#include <algorithm>

#include "engine/core/setup_tables.h"
#include "engine/textui/browser/controls/controls.h"
#include "engine/textui/glyphs.h"
#include "engine/textui/screen_buffer.h"
#include "resources/string_ids.h"

namespace {

struct ExitItem {
    EFI_STRING_ID prompt;
    EFI_STRING_ID help;
};

// What the first page shows in place of controls.
constexpr ExitItem kExitItems[] = {
    {STR_FAIL_SAFE_DEFAULTS_TITLE, STR_FAIL_SAFE_DEFAULTS_HELP},
    {STR_OPTIMIZED_DEFAULTS_TITLE, STR_OPTIMIZED_DEFAULTS_HELP},
    {STR_SAVE_AND_EXIT_TITLE, STR_SAVE_AND_EXIT_HELP},
    {STR_EXIT_WITHOUT_SAVING_TITLE, STR_EXIT_WITHOUT_SAVING_HELP},
    {STR_SAVE_AND_RESET_TITLE, STR_SAVE_AND_RESET_HELP},
    {STR_RESET_WITHOUT_SAVING_TITLE, STR_RESET_WITHOUT_SAVING_HELP},
};

std::unique_ptr<UI_CONTROL> CreateControl(const CONTROL_INFO& record) {
    switch (record.type) {
    case CONTROL_TYPE_SUBMENU:
    case CONTROL_TYPE_COMPILED_LINK: return CreateSubmenuControl();
    case CONTROL_TYPE_LABEL: return CreateLabelControl();
    case CONTROL_TYPE_TEXT: return CreateTextControl();
    case CONTROL_TYPE_STRING: return CreateStringControl();
    case CONTROL_TYPE_DATE: return CreateDateControl();
    case CONTROL_TYPE_TIME: return CreateTimeControl();
    case CONTROL_TYPE_POPUP_SELECT:
    case CONTROL_TYPE_CHECKBOX: return CreatePopupSelectControl();
    case CONTROL_TYPE_SUBTITLE: return std::make_unique<UI_TEXT_BLOCK>();
    case CONTROL_TYPE_NUMERIC: return CreateNumericControl();
    case CONTROL_TYPE_ORDERED_LIST: return CreateOrderedListControl();
    case CONTROL_TYPE_PASSWORD: return CreatePasswordControl();
    case CONTROL_TYPE_ACTION: return CreateActionControl();
    case CONTROL_TYPE_RESET_BUTTON: return CreateResetButtonControl();
    default: return nullptr;
    }
}

// Rows that the controls need: all of them, those before the first visible one, and those before the last visible one.
struct ContentRows {
    size_t total;
    size_t beforeFirst;
    size_t beforeLast;
};

// Where the view stands in the content.
struct ViewPlace {
    bool endsWithLast;   // the last visible control is the last one shown
    bool startsAtFirst;  // nothing is scrolled out at the top
    bool beforeTheLast;  // the last visible control is not the last control of the frame
};

// Screen rows: the thumb's cells lie strictly between `start` and `end`, at most `cells` of them.
struct Thumb {
    size_t start;
    size_t end;
    size_t cells;
};

Thumb PlaceThumb(size_t top, size_t height, ContentRows rows, const ViewPlace& view) {
    const bool exactFit = rows.total == height;
    if (exactFit) ++rows.total;
    Thumb thumb{};
    size_t length = 0;
    bool extraCell = false;
    if (rows.total != 0) {
        const size_t track = (height - 1) * (height - 2);
        thumb.start = top + (height - 1) * rows.beforeFirst / rows.total;
        thumb.end = top + (height - 1) * rows.beforeLast / rows.total;
        length = track / rows.total;
        extraCell = (track % rows.total) * (height - 2) > (height - 2) / 2;
    }
    // Content that only just overflows: the thumb moves by whole rows.
    const bool atAnEnd = (view.beforeTheLast && thumb.start > height - 2) || view.endsWithLast ||
                         (!view.startsAtFirst && thumb.start == top);
    if (atAnEnd && top + rows.beforeFirst < height - 2 && exactFit) {
        thumb.start = top + rows.beforeFirst;
        thumb.end = thumb.start + length + 1;
    }
    if (thumb.end - thumb.start < 2 || length == 0) length = 1;
    // The thumb keeps its length and stays above the lower arrow.
    if (thumb.end - thumb.start - 1 != length) {
        if (thumb.start + length + 1 > top + height - 2) thumb.start = top + height - length - 3;
        thumb.end = thumb.start + length + 1;
    }
    thumb.cells = length + (extraCell ? 1 : 0);
    return thumb;
}

}  // namespace

// Controls take the frame's background.
COLOR_SCHEME UI_FRAME::Colors() const {
    COLOR_SCHEME colors = TextColors();
    colors.textBackground = colors.menuBackground = colors.focusBackground = layout_.background;
    colors.controlBackground = colors.spareBackground = colors.popupBackground = layout_.background;
    if (layout_.kind == FRAME_KIND_MENU) {
        colors.menuBackground = EFI_BACKGROUND_LIGHTGRAY;
        colors.menuForeground = EFI_BLUE;
        colors.popupForeground = EFI_LIGHTGRAY;
        colors.popupBackground = EFI_BACKGROUND_BLUE;
    }
    return colors;
}

void UI_FRAME::FillFrame() {
    switch (layout_.kind) {
    case FRAME_KIND_MAIN: return AddPageControls();
    case FRAME_KIND_TITLE: return AddFrameTextBlock(JUSTIFY_CENTER);
    case FRAME_KIND_VERSION: return AddFrameTextBlock(JUSTIFY_CENTER, STR_VERSION_LINE);
    case FRAME_KIND_HELP:
    case FRAME_KIND_NAVIGATION: return AddFrameTextBlock(JUSTIFY_LEFT);
    case FRAME_KIND_MENU: return Append(CreateMenuControl(pageIndex_, Colors()));
    }
}

void UI_FRAME::AddPageControls() {
    if (pageIndex_ == kMainPageIndex) {
        for (const ExitItem& item : kExitItems) Append(CreateLabelControl(item.prompt, item.help, Colors()));
    } else {
        for (const CONTROL_INFO* record : PageControls(pageIndex_)) AddControl(*record);
    }
}

void UI_FRAME::AddFrameTextBlock(Justification justification, EFI_STRING_ID token) {
    auto block = std::make_unique<UI_TEXT_BLOCK>();
    block->frameKind = layout_.kind;
    block->SetString(kOwnStringsHandle, token);
    block->SetJustify(justification);
    block->SetPosition(layout_.column, layout_.row);
    block->SetSize(layout_.width - (layout_.kind == FRAME_KIND_HELP ? 1 : 0), layout_.height);
    block->SetColors(layout_.foreground, layout_.background);
    textBlock_ = block.get();
    controls_.push_back(std::move(block));
    // It takes no focus, but as the selection it is offered the keys that scroll it.
    selected_ = 0;
}

EFI_STATUS UI_FRAME::AddControl(const CONTROL_INFO& record) {
    std::unique_ptr<UI_CONTROL> control = CreateControl(record);
    const EFI_STATUS status = control ? control->Initialize(record, Colors()) : EFI_UNSUPPORTED;
    if (!EFI_ERROR(status)) Append(std::move(control));
    return status;
}

void UI_FRAME::Append(std::unique_ptr<UI_CONTROL> control) {
    const size_t index = controls_.size();
    control->frameKind = layout_.kind;
    control->SetSize(layout_.width - gControlIndent - (layout_.kind == FRAME_KIND_MENU ? 0 : 2), 1);
    control->SetPosition(layout_.column + gControlIndent, layout_.row + index);
    controls_.push_back(std::move(control));
    lastVisible_ = std::min(index, Rows() - 1);
    if (!selected_) SelectControl(index);
}

// A frame of several rows keeps its last one free.
size_t UI_FRAME::Rows() const { return std::max(layout_.height - 1, 1); }

size_t UI_FRAME::ShownHeight(size_t begin, size_t end) const {
    size_t sum = 0;
    for (size_t i = begin; i < end; ++i) sum += controls_[i]->IsShown() ? controls_[i]->height : 0;
    return sum;
}

void UI_FRAME::Measure() {
    for (const auto& control : controls_) {
        // A control taller than the frame is cut, so that each one fits on its own.
        if (control->IsShown())
            control->SetSize(control->width, std::clamp<size_t>(control->GetHeight(layout_), 1, Rows()));
    }
}

void UI_FRAME::Place() {
    if (ShownHeight(0, controls_.size()) <= Rows()) firstVisible_ = 0;
    FitVisibleRange(kDown);
    size_t row = layout_.row;
    for (size_t i = firstVisible_; i <= lastVisible_; ++i) {
        controls_[i]->SetPosition(controls_[i]->column, row);
        row += ShownHeight(i, i + 1);
    }
    // The selected control may have been hidden or greyed out since.
    if (selected_ && EFI_ERROR(Selected()->SetFocus(true))) SelectInView(kDown);
}

EFI_STATUS UI_FRAME::Draw() {
    if (IsEditing()) return Selected()->Draw();
    for (size_t i = 0; i < Rows(); ++i)
        DrawBlanks(layout_.column, layout_.row + i, layout_.width, layout_.foreground | layout_.background);
    AddDirtyRows(layout_.row, layout_.row + layout_.height);
    if (controls_.empty()) return EFI_UNSUPPORTED;

    if (layout_.kind == FRAME_KIND_MAIN) {
        Measure();
        Place();
        DrawScrollBar();
    }
    for (size_t i = firstVisible_; i <= lastVisible_; ++i) controls_[i]->Draw();
    return EFI_SUCCESS;
}

void UI_FRAME::DrawScrollBar() {
    const size_t total = ShownHeight(0, controls_.size());
    const bool shown = total > Rows();
    size_t lastShown = 0;
    for (size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i]->IsShown()) lastShown = i;
    }
    const ViewPlace view{lastVisible_ == lastShown, firstVisible_ == 0, lastVisible_ + 1 != controls_.size()};
    const Thumb thumb = PlaceThumb(layout_.row, layout_.height,
                                   {total, ShownHeight(0, firstVisible_), ShownHeight(0, lastVisible_)}, view);
    size_t cellsLeft = thumb.cells;
    for (size_t i = 0; i < Rows(); ++i) {
        const size_t row = layout_.row + i;
        char16_t glyph = u' ';
        if (shown && i == 0) {
            glyph = kGlyphUp;
        } else if (shown && i + 1 == Rows()) {
            glyph = kGlyphDown;
        } else if (shown) {
            const bool inThumb = row > thumb.start && row < thumb.end && cellsLeft > 0;
            glyph = inThumb ? kGlyphBlock : kGlyphShade;
            if (inThumb) --cellsLeft;
        }
        DrawString(layout_.column + layout_.width, row, {&glyph, 1}, EFI_BLUE | EFI_BACKGROUND_LIGHTGRAY);
    }
}
