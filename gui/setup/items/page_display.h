// Pages, and which of them is on the screen and has the keyboard.
#pragma once

#include "gui/setup/items/item_display.h"
#include "gui/setup/items/page_table.h"

// Owns the item tree of a page. Make it a global; the end of the graphical setup frees every page that is built.
// A page whose root is a LAYOUT_ANIMATED_PAGE is a popup: the pages beneath it stay visible.
class GUI_PAGE {
public:
    constexpr GUI_PAGE() = default;
    GUI_PAGE(const GUI_PAGE&) = delete;
    GUI_PAGE& operator=(const GUI_PAGE&) = delete;

    // In place of the tree that it had.
    void Build(std::initializer_list<PAGE_DESCRIPTOR> table);
    void Free();

    bool IsBuilt() const { return root_ != nullptr; }
    // Only for a page that is built, and a key of its table.
    GUI_ITEM& Root() const { return *root_; }
    GUI_ITEM& operator[](uint32_t key) const { return *FindItemByKey(*root_, key); }

    // The item that ShowCurrentPage gives the focus. It may have gone since, so it is only ever compared.
    const GUI_ITEM* currentItem = nullptr;
    // Clear this when the page keeps `currentItem` itself; otherwise it is what had the focus when the page was left.
    bool remembersFocus = true;
    // An input pad that is open makes way for this page.
    bool hidesHostedWindow = false;

private:
    std::unique_ptr<GUI_ITEM> root_;
};

// The page that popups return to, and the page or popup on top.
extern GUI_PAGE* gCurrentPage;
extern GUI_PAGE* gShownPage;

// Without an item, or with one that cannot take it, the first item gets the focus. Does nothing for an unbuilt page.
void ShowPage(GUI_PAGE& page, const GUI_ITEM* focus = nullptr);
// Makes the page the current one and shows it with its current item.
void SwitchToPage(GUI_PAGE& page);
// Closes the popups: shows the current page with its current item.
void ReturnToCurrentPage();
// A black page with nothing on it.
void ShowBlankPage();

// Also scrolls the item into sight. False when it cannot take the focus now.
bool FocusItem(GUI_ITEM& item);
bool HasFocusWithin(const GUI_ITEM& item);

// Runs the main loop's passes over the shown popup until EndModalPopup. Meanwhile no hot key but F12 works, and
// choosing a line of a list ends the run (see list_box.h).
void RunModalPopup();
void EndModalPopup();

// For a page that may come up over any other, even over a popup that is waiting for its answer. At the end of the
// scope that one is back on the screen, and its run goes on as if nothing had happened.
class PageInterruption {
public:
    PageInterruption();
    PageInterruption(const PageInterruption&) = delete;
    ~PageInterruption();

private:
    GUI_PAGE* currentPage_;
    GUI_PAGE* shownPage_;
    bool popupActive_;
    bool modalExit_;
    bool choiceMade_;
    uint16_t choiceIndex_;
};

// Every built page reads its texts and values again.
void RefreshAllPageTexts();
void FreeAllPages();
