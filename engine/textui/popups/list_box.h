// A popup that lists choices: the options of a question, or the items of a popup menu.
#pragma once

#include <optional>
#include <span>

#include "engine/textui/popups/popup.h"
#include "platform/uefi/private/boot_ui_services.h"

struct POPUP_MENU_DATA {
    EFI_HII_HANDLE strings;
    EFI_STRING_ID title;
    EFI_STRING_ID help;
    std::span<const POPUP_MENU_ITEM> items;  // the shown ones first
};

class UI_LIST_BOX final : public UI_POPUP {
public:
    // What the user did with the list.
    struct Report {
        bool cancelled;
        size_t index;
    };

    // The options of a question.
    UI_LIST_BOX(std::u16string_view prompt, EFI_HII_HANDLE strings, std::span<const EFI_STRING_ID> options);
    // A menu, with separators, greyed items and hot keys. It shows nothing before InitializeList.
    UI_LIST_BOX();

    // Lays the menu out, or again. The selection keeps its position. Where memory is short for another driver's
    // items, the box keeps the ones it had and says so.
    EFI_STATUS InitializeList(const POPUP_MENU_DATA& menu);
    // For options that have changed places.
    void SetOptions(std::span<const EFI_STRING_ID> options);

    std::span<const POPUP_MENU_ITEM> Items() const { return items_; }
    bool CanChoose(size_t index) const;
    // To the next item that can be chosen, going round at the ends.
    void MoveSelection(bool up);
    size_t RowOfItem(size_t index) const { return row + 1 + index - firstShown_; }

    EFI_STATUS Draw() override;
    EFI_STATUS HandleAction(UI_INPUT& input) override;
    // Gives a report once.
    std::optional<Report> TakeReport();

    size_t selection = 0;

private:
    void LayOut(std::u16string_view heading);
    size_t WindowRows() const;
    size_t ItemMargin() const;
    bool HasScrollBar() const { return shownCount_ > WindowRows(); }
    void DrawItem(size_t index) const;
    void DrawScrollBar() const;
    void ChooseByHotKey(const KEY_RECORD& key);

    bool isMenu_;
    EFI_HII_HANDLE strings_ = nullptr;
    std::vector<POPUP_MENU_ITEM> items_;
    size_t shownCount_ = 0;
    size_t firstShown_ = 0;
    std::optional<Report> report_;
};

constexpr bool IsItemShown(const POPUP_MENU_ITEM& item) {
    return item.state != POPUP_ITEM_HIDDEN && item.state != POPUP_ITEM_EXIT_KEY;
}
