#include "engine/textui/popups/list_box.h"

#include <algorithm>
#include <utility>

#include "engine/core/hii_strings.h"
#include "engine/core/support.h"
#include "engine/textui/drawing.h"
#include "engine/textui/glyphs.h"
#include "engine/textui/hot_keys.h"
#include "platform/runtime/fallible.h"
#include "platform/uefi/protocols/text_output.h"

namespace {

// Columns beside an item's text: the frame and a blank on either side, and the scroll bar when there is one.
constexpr size_t kItemMargin = 4;
constexpr size_t kScrollBarColumns = 1;
// The screen columns that an item or the title leaves free, and how much wider than its title a box is drawn.
constexpr size_t kItemScreenMargin = 6;
constexpr size_t kTitleScreenMargin = 9;
constexpr size_t kTitlePadding = 7;
// The screen rows that the items leave to the title and help boxes; at least this many items show.
constexpr size_t kListScreenMargin = 12;
constexpr size_t kFewestRows = 2;
constexpr size_t kFrameRows = 2;

}  // namespace

UI_LIST_BOX::UI_LIST_BOX(std::u16string_view prompt, EFI_HII_HANDLE strings, std::span<const EFI_STRING_ID> options)
    : isMenu_(false), strings_(strings) {
    SetOptions(options);
    LayOut(StripEscapeSequences(prompt));
}

UI_LIST_BOX::UI_LIST_BOX() : UI_POPUP(Layout::kTitleAndHelpBoxes), isMenu_(true) {}

EFI_STATUS UI_LIST_BOX::InitializeList(const POPUP_MENU_DATA& menu) {
    std::vector<POPUP_MENU_ITEM> items;
    if (!TryReserve(items, menu.items.size())) return EFI_OUT_OF_RESOURCES;
    items.assign(menu.items.begin(), menu.items.end());
    Erase();
    strings_ = menu.strings;
    items_ = std::move(items);
    shownCount_ = static_cast<size_t>(std::ranges::count_if(items_, IsItemShown));
    helpLines_ = WrapText(HiiText(strings_, menu.help), SIZE_MAX);
    LayOut(HiiText(strings_, menu.title));
    return EFI_SUCCESS;
}

void UI_LIST_BOX::SetOptions(std::span<const EFI_STRING_ID> options) {
    items_.assign(options.size(), {});
    for (size_t i = 0; i < options.size(); ++i) items_[i].text = options[i];
    shownCount_ = items_.size();
}

void UI_LIST_BOX::LayOut(std::u16string_view heading) {
    width = 0;
    for (size_t i = 0; i < shownCount_; ++i) width = std::max(width, DisplayWidth(HiiText(strings_, items_[i].text)));
    width = std::min(width, RoomLeft(ScreenColumns(), kItemScreenMargin));
    title = CutToWidth(heading, RoomLeft(ScreenColumns(), kTitleScreenMargin));
    if (width < DisplayWidth(title)) width = DisplayWidth(title) + kTitlePadding;
    for (const std::u16string& line : helpLines_) width = std::max(width, DisplayWidth(line) + kItemMargin);
    height = std::min(shownCount_, std::max(RoomLeft(ScreenRows(), kListScreenMargin), kFewestRows)) + kFrameRows;
    // The last column of the screen cannot be filled.
    width = std::min(width + ItemMargin(), ScreenColumns() - 1);
    firstShown_ = 0;
    SaveScreenBehind();
}

size_t UI_LIST_BOX::WindowRows() const { return RoomLeft(height, kFrameRows); }

size_t UI_LIST_BOX::ItemMargin() const { return kItemMargin + (HasScrollBar() ? kScrollBarColumns : 0); }

bool UI_LIST_BOX::CanChoose(size_t index) const {
    if (index >= shownCount_) return false;
    return !isMenu_ || (items_[index].state != POPUP_ITEM_GREYED && items_[index].text != POPUP_ITEM_ID_SEPARATOR);
}

void UI_LIST_BOX::MoveSelection(bool up) {
    if (shownCount_ == 0) return;
    size_t candidate = std::min(selection, shownCount_ - 1);
    for (size_t tries = 0; tries < shownCount_; ++tries) {
        candidate = (candidate + (up ? shownCount_ - 1 : 1)) % shownCount_;
        if (CanChoose(candidate)) {
            selection = candidate;
            return;
        }
    }
}

EFI_STATUS UI_LIST_BOX::Draw() {
    UI_POPUP::Draw();
    if (selection < shownCount_)
        firstShown_ = std::min(std::max(firstShown_, RoomLeft(selection + 1, WindowRows())), selection);
    for (size_t i = firstShown_; i < std::min(firstShown_ + WindowRows(), shownCount_); ++i) DrawItem(i);
    if (HasScrollBar()) DrawScrollBar();
    return EFI_SUCCESS;
}

void UI_LIST_BOX::DrawItem(size_t index) const {
    const POPUP_MENU_ITEM& item = items_[index];
    if (isMenu_ && item.text == POPUP_ITEM_ID_SEPARATOR) {
        if (HasScrollBar()) {
            DrawRule(column, RowOfItem(index), RoomLeft(width, 2), kGlyphLeftJunction, kGlyphHorizontal, Attribute());
        } else {
            DrawRule(column, RowOfItem(index), width, kGlyphLeftJunction, kGlyphRightJunction, Attribute());
        }
        return;
    }
    uint8_t attribute = index == selection ? kHighlightAttribute : Attribute();
    if (item.state == POPUP_ITEM_GREYED) attribute = background | EFI_LIGHTGRAY;
    DrawString(column + 2, RowOfItem(index), CutToWidth(HiiText(strings_, item.text), RoomLeft(width, ItemMargin())),
               attribute);
}

void UI_LIST_BOX::DrawScrollBar() const {
    const size_t rows = WindowRows();
    const size_t thumbStart = 1 + rows * firstShown_ / shownCount_;
    const size_t thumbEnd = 1 + rows * (firstShown_ + rows - 1) / shownCount_;
    for (size_t i = 0; i < rows; ++i) {
        char16_t glyph = i >= std::min(thumbStart, rows - 2) && i <= thumbEnd ? kGlyphBlock : kGlyphShade;
        if (i == 0) glyph = kGlyphUp;
        if (i == rows - 1) glyph = kGlyphDown;
        DrawString(column + width - 2, row + 1 + i, {&glyph, 1}, Attribute());
    }
}

void UI_LIST_BOX::ChooseByHotKey(const KEY_RECORD& key) {
    if (key.scanCode == 0 && key.character == 0) return;
    for (size_t step = 0; step < items_.size(); ++step) {
        const size_t index = (selection + step) % items_.size();
        const bool reachable = CanChoose(index) || items_[index].state == POPUP_ITEM_HIDDEN;
        if (!reachable || !HotKeyMatches(key, items_[index].hotKey)) continue;
        if (CanChoose(index)) selection = index;
        report_ = Report{false, index};
        return;
    }
}

EFI_STATUS UI_LIST_BOX::HandleAction(UI_INPUT& input) {
    if (input.event.kind != INPUT_KEY) return EFI_UNSUPPORTED;
    const KEY_ACTION action = input.Action();
    const size_t page = RoomLeft(WindowRows(), 1);
    if (action == KEY_ACTION_UP || action == KEY_ACTION_DOWN) {
        MoveSelection(action == KEY_ACTION_UP);
    } else if (action == KEY_ACTION_ENTER) {
        if (CanChoose(selection)) report_ = Report{false, selection};
    } else if (action == KEY_ACTION_ESCAPE) {
        report_ = Report{true, selection};
    } else if (isMenu_) {
        ChooseByHotKey(input.event.key);
    } else if (action == KEY_ACTION_PAGE_UP) {
        selection = RoomLeft(selection, page);
    } else if (action == KEY_ACTION_PAGE_DOWN) {
        selection = std::min(selection + page, RoomLeft(shownCount_, 1));
    }
    return EFI_SUCCESS;
}

std::optional<UI_LIST_BOX::Report> UI_LIST_BOX::TakeReport() { return std::exchange(report_, std::nullopt); }
