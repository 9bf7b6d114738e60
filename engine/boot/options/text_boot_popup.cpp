// The plainest boot menu: a framed list on the text screen, for a board that has no other.
#include <algorithm>

#include "engine/boot/options/boot_menu.h"
#include "engine/core/hooks.h"
#include "engine/textui/drawing.h"
#include "engine/textui/input.h"
#include "engine/textui/screen_buffer.h"
#include "platform/runtime/services.h"

namespace {

constexpr size_t kNameWidth = 28;
constexpr size_t kVisibleEntries = 8;
constexpr size_t kTextColumn = 30;
constexpr size_t kTitleRow = 8;
constexpr size_t kRuleRow = 9;
constexpr size_t kFirstEntryRow = 10;
// The frame leaves a blank on either side of the names, and a column for the scroll marks.
constexpr size_t kFrameColumn = kTextColumn - 2;
constexpr size_t kFrameWidth = kNameWidth + 5;
constexpr size_t kMarkColumn = kTextColumn + kNameWidth + 1;

void DrawMenu(size_t first, size_t selected) {
    const size_t shown = std::min(gBootNowList.size(), kVisibleEntries);
    DrawWindow(kFrameColumn, kTitleRow - 1, kFrameWidth, shown + 4, kPlainAttribute, /*framed=*/true,
               /*shadowed=*/false);
    DrawString(kTextColumn, kTitleRow, u"BBS MENU", kHighlightAttribute);
    DrawRule(kFrameColumn, kRuleRow, kFrameWidth, u'├', u'┤', kPlainAttribute);
    for (size_t line = 0; line < shown; ++line) {
        DrawString(kTextColumn, kFirstEntryRow + line, Ellipsize(gBootNowList[first + line].name, kNameWidth),
                   first + line == selected ? kHighlightAttribute : kPlainAttribute);
    }
    if (first > 0) DrawString(kMarkColumn, kFirstEntryRow, u"▲", kHighlightAttribute);
    if (first + shown < gBootNowList.size()) {
        DrawString(kMarkColumn, kFirstEntryRow + shown - 1, u"▼", kHighlightAttribute);
    }
    AddAllRowsDirty();
    FlushScreen();
}

}  // namespace

void TextBootPopup() {
    gBootNowChoice = FirstBootNowEntry();
    if (!gST->ConIn || gBootNowList.empty()) return;
    SetTextMode();
    ClearGraphicsScreen();
    ClearTextScreen();

    size_t first = 0;
    size_t selected = 0;
    while (true) {
        DrawMenu(first, selected);
        const KEY_RECORD key = WaitForKeyStroke();
        if (key.character == CHAR_CARRIAGE_RETURN) {
            gBootNowChoice = static_cast<uint16_t>(gBootNowList[selected].entryIndex);
            return;
        }
        if (key.scanCode == SCAN_ESC) {
            CallHook(HOOK_PROCEED_TO_BOOT);
            return;
        }
        if (key.scanCode == SCAN_UP && selected > 0) --selected;
        if (key.scanCode == SCAN_DOWN && selected + 1 < gBootNowList.size()) ++selected;
        first = std::clamp(first, RoomLeft(selected + 1, kVisibleEntries), selected);
    }
}
