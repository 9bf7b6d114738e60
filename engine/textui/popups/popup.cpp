#include "engine/textui/popups/popup.h"

#include <algorithm>

#include "engine/textui/drawing.h"
#include "platform/runtime/services.h"
#include "platform/uefi/protocols/text_output.h"

namespace {

constexpr size_t kScreenMargin = 10;
constexpr size_t kTitleBoxRows = 2;
// How far DrawWindow's shadow reaches beyond the window.
constexpr size_t kShadowColumns = 2;
constexpr size_t kShadowRows = 1;

}  // namespace

UI_POPUP::UI_POPUP(Layout layout) : layout_(layout) {
    const COLOR_SCHEME colors = TextColors();
    SetColors(colors.popupForeground, colors.popupBackground);
}

UI_POPUP::~UI_POPUP() { RestoreScreen(std::move(savedScreen_)); }

void UI_POPUP::SaveScreenBehind() {
    if (!savedScreen_) savedScreen_ = SaveScreen();
}

void UI_POPUP::GiveBackOwnArea() {
    const std::unique_ptr<SCREEN_BUFFER> saved = std::move(savedScreen_);
    const size_t columns = ScreenColumns();
    const size_t bottom = std::min(covered_.bottom, ScreenRows());
    if (!saved || covered_.top >= bottom) return;
    SCREEN_BUFFER& screen = ActiveScreen();
    for (size_t y = covered_.top; y < bottom; ++y) {
        size_t begin = y * columns + std::min(covered_.left, columns);
        const size_t end = y * columns + std::min(covered_.right, columns);
        // A wide glyph just left of the area reaches into it.
        if (begin > y * columns && IsWideGlyph(saved->characters[begin - 1])) --begin;
        std::copy(&saved->attributes[begin], &saved->attributes[end], &screen.attributes[begin]);
        std::copy(&saved->characters[begin], &saved->characters[end], &screen.characters[begin]);
    }
    AddDirtyRows(covered_.top, bottom - 1);
    FlushScreen();
}

void UI_POPUP::Cover(size_t left, size_t top, size_t right, size_t bottom) {
    covered_ = {std::min(covered_.left, left), std::min(covered_.top, top), std::max(covered_.right, right),
                std::max(covered_.bottom, bottom)};
}

void UI_POPUP::Erase() {
    if (!savedScreen_) return;
    ActiveScreen().attributes = savedScreen_->attributes;
    ActiveScreen().characters = savedScreen_->characters;
    AddAllRowsDirty();
}

void UI_POPUP::Center() {
    if (width > ScreenColumns()) width = RoomLeft(ScreenColumns(), kScreenMargin);
    height = std::min(height, ScreenRows() - 1);
    SetPosition((ScreenColumns() - width) / 2, (ScreenRows() - height) / 2);
}

EFI_STATUS UI_POPUP::Draw() {
    Center();
    if (layout_ == Layout::kTitleAndHelpBoxes) {
        DrawWithBoxes();
    } else {
        DrawWindow(column, row, width, height, Attribute(), true, true);
        DrawTitle(row);
        AddDirtyRows(row, row + height);
        Cover(column, row, column + width + kShadowColumns, row + height + kShadowRows);
    }
    return EFI_SUCCESS;
}

void UI_POPUP::DrawWithBoxes() {
    const size_t above = title.empty() ? 0 : std::min(kTitleBoxRows, row);
    const size_t helpRows = std::min(helpLines_.size(), RoomLeft(ScreenRows(), row + height + 2));
    const size_t below = helpRows == 0 ? 0 : helpRows + 1;
    const size_t top = row - above;
    FillRectangle(column, top, width, above + height + below, Attribute());
    if (above != 0) DrawFrame(column, top, width, above + 1);
    if (below != 0) DrawFrame(column, row + height - 1, width, below + 1);
    DrawFrame(column, top, width, above + height + below);
    DrawTitle(RoomLeft(row, 1));
    for (size_t i = 0; i < helpRows; ++i) {
        DrawString(column + 1, row + height + i, Ellipsize(helpLines_[i], RoomLeft(width, 2)), Attribute());
    }
    AddDirtyRows(top, row + height + below);
    Cover(column, top, column + width, row + height + below);
}

void UI_POPUP::DrawTitle(size_t titleRow) const {
    if (layout_ == Layout::kPromptInFrame) {
        DrawTextLines(column + 2, titleRow, RoomLeft(width, 3), RoomLeft(height, 2), title, kKeepAttribute);
    } else {
        DrawCaption(titleRow, DisplayWidth(title) > width ? Ellipsize(title, RoomLeft(width, 4)) : title);
    }
}

void UI_POPUP::DrawCaption(size_t edgeRow, std::u16string_view text) const {
    if (text.empty()) return;
    DrawStringAligned(0, ScreenColumns(), edgeRow, JUSTIFY_CENTER, std::u16string(u" ").append(text).append(u" "),
                      kKeepAttribute);
}

ScopedCursor::ScopedCursor() : wasVisible_(gST->ConOut != nullptr && gST->ConOut->Mode->CursorVisible) {}

ScopedCursor::~ScopedCursor() {
    if (gST->ConOut != nullptr) gST->ConOut->EnableCursor(gST->ConOut, wasVisible_);
}

void ScopedCursor::Place(size_t column, size_t row, uint8_t attribute, bool visible) const {
    EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console = gST->ConOut;
    if (console == nullptr) return;
    const EFI_SIMPLE_TEXT_OUTPUT_MODE& mode = *console->Mode;
    // Entry loops come here on every round; setting the cursor again would make it flicker.
    if (mode.CursorVisible == visible && static_cast<size_t>(mode.CursorColumn) == column &&
        static_cast<size_t>(mode.CursorRow) == row)
        return;
    console->SetAttribute(console, attribute);
    console->SetCursorPosition(console, column, row);
    console->EnableCursor(console, visible);
}
