#include "engine/textui/post_messages.h"

#include <algorithm>

#include "engine/textui/drawing.h"
#include "engine/textui/screen_buffer.h"

POST_MESSAGE_AREA gPostMessageArea;
uint8_t gPostTextAttribute = kPlainAttribute;

namespace {

// The screen may have shrunk since the area was set.
size_t BottomRow() { return std::min(gPostMessageArea.bottom, ScreenRows() - 1); }
size_t RightColumn() { return std::min(gPostMessageArea.right, ScreenColumns()); }

// The ranges may overlap when `to` is the lower.
void CopyCells(size_t from, size_t to, size_t count) {
    SCREEN_BUFFER& screen = ActiveScreen();
    for (size_t i = 0; i < count; ++i) {
        screen.attributes[to + i] = screen.attributes[from + i];
        screen.characters[to + i] = screen.characters[from + i];
    }
}

void ScrollCursorIntoArea() {
    if (gPostMessageArea.cursorRow <= BottomRow()) return;
    ScrollPostMessages();
    gPostMessageArea.cursorRow = BottomRow();
}

// Draws up to the first line break or the right edge, moves the cursor on and returns the rest.
std::u16string_view PrintPiece(std::u16string_view text, size_t rightEdge) {
    POST_MESSAGE_AREA& area = gPostMessageArea;
    const std::u16string_view line = text.substr(0, text.find_first_of(u"\r\n"));
    std::u16string_view piece = CutToWidth(line, RoomLeft(rightEdge, area.cursorColumn));
    if (piece.empty() && area.cursorColumn == 0) piece = line.substr(0, 1);
    DrawString(area.cursorColumn, area.cursorRow, piece, gPostTextAttribute);
    text.remove_prefix(piece.size());
    if (text.empty()) {
        area.cursorColumn += DisplayWidth(piece);
        return text;
    }
    const bool cut = piece.size() < line.size();
    const size_t breakLength = cut ? 0 : text.starts_with(u"\r\n") ? 2 : 1;
    area.cursorColumn = 0;
    if (cut || text[breakLength - 1] == u'\n') ++area.cursorRow;
    return text.substr(breakLength);
}

void MoveMessagesDown(size_t newTop) {
    POST_MESSAGE_AREA& area = gPostMessageArea;
    const size_t columns = ScreenColumns();
    const size_t end = std::min(area.cursorRow, ScreenRows());
    // The oldest lines are given up when not all fit.
    const size_t lines = std::min(RoomLeft(end, area.top), ScreenRows() - newTop);
    const size_t first = end - lines;
    if (newTop > first) {
        for (size_t i = lines; i-- > 0;) {
            CopyCells((first + i) * columns, (newTop + i) * columns, columns);
            DrawBlanks(0, first + i, columns, kPlainAttribute);
        }
        area.cursorRow = newTop + lines;
    }
    area.top = newTop;
}

}  // namespace

EFI_STATUS PrintPostMessage(std::u16string_view text, bool newLine) {
    POST_MESSAGE_AREA& area = gPostMessageArea;
    if (newLine && area.cursorRow > BottomRow()) area.cursorColumn = area.left;
    const size_t firstRow = std::min(area.top, area.cursorRow);
    size_t lastRow = 0;
    do {
        if (newLine) ScrollCursorIntoArea();
        lastRow = area.cursorRow;
        text = PrintPiece(text, newLine ? RightColumn() : ScreenColumns());
    } while (!text.empty());

    if (newLine) {
        area.cursorColumn = area.left;
        area.cursorRow = lastRow + 1;
    } else {
        ScrollCursorIntoArea();
    }
    if (area.isSetUp) {
        AddDirtyRows(firstRow, lastRow);
        FlushScreen();
    }
    return EFI_SUCCESS;
}

void ScrollPostMessages() {
    const POST_MESSAGE_AREA& area = gPostMessageArea;
    if (area.top >= BottomRow()) return;
    const size_t columns = ScreenColumns();
    const size_t width = RoomLeft(RightColumn(), area.left);
    for (size_t row = area.top; row < BottomRow(); ++row)
        CopyCells((row + 1) * columns + area.left, row * columns + area.left, width);
    DrawBlanks(area.left, BottomRow(), width, kKeepAttribute);
}

void SetPostMessageTop(size_t top) {
    POST_MESSAGE_AREA& area = gPostMessageArea;
    if (!area.isSetUp) {
        MoveMessagesDown(std::min(top, ScreenRows() - 1));
        area.bottom = BottomRow();
        area.right = RightColumn();
        area.isSetUp = true;
    }
    if (area.cursorRow > area.top) {
        AddDirtyRows(area.top, area.cursorRow - 1);
        FlushScreen();
    }
}

void ShrinkScreenWidth(size_t columns) {
    const size_t oldColumns = ScreenColumns();
    if (columns >= oldColumns) return;
    const size_t rows = std::min(gPostMessageArea.cursorRow, ScreenRows());
    for (size_t row = 0; row < rows; ++row) CopyCells(row * oldColumns, row * columns, columns);
    std::fill_n(ActiveScreen().characters.begin() + rows * columns, rows * (oldColumns - columns), u' ');
}
