// The line of top-level pages above the main frame.
#include <algorithm>

#include "engine/boot/page_visibility.h"
#include "engine/core/hii_strings.h"
#include "engine/core/setup_tables.h"
#include "engine/textui/browser/control_reports.h"
#include "engine/textui/browser/controls/controls.h"
#include "engine/textui/drawing.h"
#include "engine/textui/glyphs.h"
#include "engine/textui/screen_buffer.h"

namespace {

bool IsMenuPage(const PAGE_INFO& page) {
    return IsPagePresent(page) && page.pageIndex != kMainPageIndex && page.parentPageIndex == kMainPageIndex &&
           (page.flags & PAGE_FLAG_HIDDEN) == 0;
}

std::vector<PAGE_INFO> MenuPages() {
    std::vector<PAGE_INFO> pages;
    const auto addMatching = [&](auto matches) {
        for (const PAGE_INFO* page : Pages()) {
            if (IsMenuPage(*page) && matches(*page)) pages.push_back(*page);
        }
    };
    if (PromotedPages().empty()) addMatching([](const PAGE_INFO&) { return true; });
    for (const PAGE_REFERENCE& wanted : PromotedPages()) {
        addMatching([&](const PAGE_INFO& page) {
            return page.formId == wanted.formId && FormSetOfPage(page).guid == wanted.formSet &&
                   (wanted.hiiHandle == nullptr || wanted.hiiHandle == page.hiiHandle);
        });
    }
    return pages;
}

uint16_t TopLevelAncestor(uint16_t pageIndex) {
    // Forms can make their pages each other's parents.
    for (size_t steps = PageCount(); steps > 0; --steps) {
        const PAGE_INFO* page = PageAt(pageIndex);
        if (page == nullptr || page->parentPageIndex == kMainPageIndex) break;
        pageIndex = page->parentPageIndex;
    }
    return pageIndex;
}

class UI_MENU_CONTROL final : public UI_CONTROL {
public:
    UI_MENU_CONTROL(uint16_t pageIndex, const COLOR_SCHEME& colors)
        : items_(MenuPages()), currentAttribute_(colors.menuForeground | colors.menuBackground) {
        info.type = CONTROL_TYPE_MENU;
        info.pageIndex = pageIndex;
        SetColors(colors.popupForeground, colors.popupBackground);
        const uint16_t ancestor = TopLevelAncestor(pageIndex);
        onSubPage_ = ancestor != pageIndex;
        const auto found = std::ranges::find(items_, ancestor, &PAGE_INFO::pageIndex);
        if (found != items_.end()) current_ = static_cast<size_t>(found - items_.begin());
    }

    EFI_STATUS SetFocus(bool on) override {
        focus = on;
        return EFI_SUCCESS;
    }

    EFI_STATUS Draw() override {
        DrawBlanks(column, row, width, Attribute());
        AddDirtyRow(row);
        if (items_.empty()) return EFI_SUCCESS;
        size_t first = 0;
        while (GroupEnd(first) <= current_) first = GroupEnd(first);
        const size_t end = GroupEnd(first);

        size_t left = column + 1;
        for (size_t i = first; i < end; ++i) {
            const std::u16string caption = Caption(i);
            if (i == current_ || !onSubPage_)
                DrawString(left, row, caption, i == current_ ? currentAttribute_ : Attribute());
            left += DisplayWidth(caption);
        }
        if (!onSubPage_ && first > 0) DrawString(column, row, {&kGlyphLeft, 1}, Attribute());
        if (!onSubPage_ && end < items_.size()) DrawString(ScreenColumns() - 1, row, {&kGlyphRight, 1}, Attribute());
        return EFI_SUCCESS;
    }

    EFI_STATUS HandleAction(UI_INPUT& input) override {
        const KEY_ACTION action = input.event.kind == INPUT_KEY ? input.Action() : KEY_ACTION_NONE;
        if ((action != KEY_ACTION_LEFT && action != KEY_ACTION_RIGHT) || IsPageModal(info.pageIndex))
            return EFI_UNSUPPORTED;
        if (onSubPage_ || items_.empty()) return EFI_SUCCESS;
        OnMenuPageChosen(
            items_[(current_ + (action == KEY_ACTION_LEFT ? items_.size() - 1 : 1)) % items_.size()].pageIndex);
        return EFI_SUCCESS;
    }

private:
    // Between the two arrows.
    size_t Room() const { return RoomLeft(width, 2); }

    std::u16string Caption(size_t index) const {
        return u" " + Ellipsize(HiiText(items_[index].hiiHandle, items_[index].title), RoomLeft(Room(), 2)) + u" ";
    }

    // One past the last item that fits on the line when it starts with `first`.
    size_t GroupEnd(size_t first) const {
        size_t used = DisplayWidth(Caption(first));
        size_t end = first + 1;
        while (end < items_.size() && (used += DisplayWidth(Caption(end))) <= Room()) ++end;
        return end;
    }

    std::vector<PAGE_INFO> items_;
    uint8_t currentAttribute_;
    size_t current_ = 0;
    bool onSubPage_ = false;
};

}  // namespace

std::unique_ptr<UI_CONTROL> CreateMenuControl(uint16_t pageIndex, const COLOR_SCHEME& colors) {
    return std::make_unique<UI_MENU_CONTROL>(pageIndex, colors);
}
