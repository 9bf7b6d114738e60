#include "gui/setup/forms/form_navigation.h"

#include <algorithm>

#include "engine/core/callbacks.h"
#include "engine/core/graphical_setup.h"
#include "engine/core/hii_strings.h"
#include "engine/core/setup_tables.h"
#include "gui/setup/advanced/frame.h"
#include "gui/setup/advanced/tabs.h"
#include "gui/setup/forms/form_pages.h"
#include "gui/setup/session/exit_actions.h"
#include "platform/uefi/private/form_ids.h"

namespace {

// In favourites navigation, how many pages lie between the favourites form and the open one, with the latter.
std::optional<size_t> gFavouritesDepth;

// A form page keeps the position of the row that last had the focus as its number.
size_t RememberedRow(const GUI_ITEM& formPage) { return static_cast<size_t>(formPage.own.number); }

CView* ScrolledView(GUI_ITEM& formPage) { return FormRows(formPage).widget->GetChildHost(); }

GUI_ITEM* FindFocusable(GUI_ITEM& row) {
    return FindItem(row, [](const GUI_ITEM& item) { return item.focusable && item.state == CONTROL_STATE_NORMAL; });
}

GUI_ITEM* FindItemToFocus(GUI_ITEM& formPage) {
    const auto& rows = FormRows(formPage).children;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (GUI_ITEM* item = FindFocusable(*rows[(RememberedRow(formPage) + i) % rows.size()])) return item;
    }
    return nullptr;
}

const PAGE_INFO& TabPageOf(const PAGE_INFO& page) {
    const PAGE_INFO* favourites = gFavouritesDepth ? FindPageByKey(kFormFavourites) : nullptr;
    return favourites ? *favourites : *GetPageChain(page).front();
}

GUI_ITEM* Present(uint32_t pageIndex, bool templatesJustExpanded = false) {
    StopBarSlides();
    if (GUI_ITEM* built = FindFormPageNode(pageIndex)) RebuildSpecialRows(*built, templatesJustExpanded);
    BuildFormPages(pageIndex, pageIndex + 1);
    GUI_ITEM* formPage = FindFormPageNode(pageIndex);
    if (!formPage) return nullptr;

    if (GUI_ITEM* previous = CurrentFormPage()) SetItemState(*previous, CONTROL_STATE_HIDDEN);
    gCurrentPageIndex = pageIndex;
    CreateItemWidgets(*formPage);
    UpdateItemTexts(*formPage);
    SetItemState(*formPage, CONTROL_STATE_NORMAL);
    formPage->view->BringToFront();
    UpdateTabSubPage(TabPageOf(*PageAt(pageIndex)).pageIndex, pageIndex);
    return formPage;
}

// The row that leads to the page that is left is the one to come back to. A form page that was built anew since, as
// when another driver's callback changed its form set, has forgotten which row had the focus.
void RememberLinkTo(GUI_ITEM& formPage, uint32_t leftPageIndex) {
    const auto& rows = FormRows(formPage).children;
    const auto leadsThere = [&](const std::unique_ptr<GUI_ITEM>& row) {
        return row->control && row->control->IsLink() && row->control->destinationPageIndex == leftPageIndex;
    };
    const auto link = std::ranges::find_if(rows, leadsThere);
    if (link != rows.end()) formPage.own.number = link - rows.begin();
}

// False on a top-level page.
bool GoBack() {
    const uint32_t leftPageIndex = gCurrentPageIndex;
    const PAGE_INFO* page = PageAt(leftPageIndex);
    if (!page) return false;
    const PAGE_INFO* target = IsTopLevelPage(*page) ? nullptr : PageAt(page->parentPageIndex);
    if (gFavouritesDepth == 1) target = FindPageByKey(kFormFavourites);
    if (!target) return false;

    if (gFavouritesDepth > 0) --*gFavouritesDepth;
    GUI_ITEM* formPage = Present(target->pageIndex);
    if (!formPage) return true;
    RememberLinkTo(*formPage, leftPageIndex);
    FocusCurrentForm();
    return true;
}

}  // namespace

GUI_ITEM* CurrentFormPage() {
    GUI_ITEM* formPage = FindFormPageNode(gCurrentPageIndex);
    return formPage && formPage->view ? formPage : nullptr;
}

GUI_ITEM* ShowFormPage(uint32_t pageIndex, bool templatesJustExpanded) {
    GUI_ITEM* formPage = Present(pageIndex, templatesJustExpanded);
    if (formPage) RestoreFormPlace({});
    return formPage;
}

GUI_ITEM* OpenFormPage(uint32_t pageIndex, bool templatesJustExpanded) {
    const PAGE_INFO* page = PageAt(pageIndex);
    if (!page || !HasFormPage(*page)) return nullptr;
    if (gFavouritesDepth && pageIndex != gCurrentPageIndex) ++*gFavouritesDepth;
    return ShowFormPage(pageIndex, templatesJustExpanded);
}

void OpenStartForm(bool templatesJustExpanded) {
    const PAGE_INFO* main = FindPageByKey(kFormMain);
    if (main && OpenFormPage(main->pageIndex, templatesJustExpanded)) return;
    OpenFirstTab();
}

void SetFavouritesNavigation(bool on) { gFavouritesDepth = on ? std::optional<size_t>(0) : std::nullopt; }

std::u16string GetFormPathText(uint32_t pageIndex) {
    const PAGE_INFO* page = PageAt(pageIndex);
    if (!page || pageIndex == kMainPageIndex) return {};
    std::vector<const PAGE_INFO*> chain = GetPageChain(*page);
    if (gFavouritesDepth) {
        const size_t shown = std::min(*gFavouritesDepth, chain.size() - 1);
        chain.erase(chain.begin() + 1, chain.end() - static_cast<ptrdiff_t>(shown));
        chain.front() = &TabPageOf(*page);
    }
    std::u16string path;
    for (const PAGE_INFO* step : chain) {
        if (step != chain.front()) path += u'\\';
        path += HiiText(step->hiiHandle, step->title);
    }
    return path;
}

void OnBackLinkLabel() { GoBack(); }

void EscapeFromForm() {
    if (!GoBack()) ConfirmExitWithoutSaving();
}

EFI_STATUS LeaveCurrentForm() {
    if (!CurrentFormPage() || GoBack()) return EFI_UNSUPPORTED;
    ConfirmLeaveAdvancedMode();
    return EFI_SUCCESS;
}

void OnItemRowHelp(GUI_ITEM& row, bool gained) {
    if (!gained || !row.parent) return SetHelpText({});
    const auto& rows = row.parent->children;
    row.parent->parent->own.number = std::ranges::find(rows, &row, &std::unique_ptr<GUI_ITEM>::get) - rows.begin();

    const CONTROL_INFO* control = row.control;
    const bool hasHelp = control && control->hiiHandle && control->help != 0 && control->help != kNoString;
    SetHelpText(row.own.text ? *row.own.text : hasHelp ? HiiText(control->hiiHandle, control->help) : u"");
}

void FocusCurrentForm() {
    GUI_ITEM* formPage = CurrentFormPage();
    if (!formPage) return;
    // The tab that had the focus last is the one that looks selected.
    FocusTab(TabPageOf(*PageAt(gCurrentPageIndex)).pageIndex);
    GUI_ITEM* item = FindItemToFocus(*formPage);
    gAdvancedFrame.currentItem = item;
    if (item) FocusItem(*item);
}

FORM_PLACE GetFormPlace() {
    GUI_ITEM* formPage = CurrentFormPage();
    return formPage ? FORM_PLACE{RememberedRow(*formPage), ScrolledView(*formPage)->GetY()} : FORM_PLACE{};
}

void RestoreFormPlace(const FORM_PLACE& place) {
    GUI_ITEM* formPage = CurrentFormPage();
    if (!formPage) return;
    formPage->own.number = static_cast<int64_t>(place.row);
    CUpdateQueue::Instance().Process();
    CView* scrolled = ScrolledView(*formPage);
    const int32_t lowest = std::min(0, FormRows(*formPage).view->GetHeight() - scrolled->GetHeight());
    scrolled->SetY(std::max(place.scrollY, lowest));
    FocusCurrentForm();
}
