#include "gui/setup/advanced/tabs.h"

#include "engine/core/hii_strings.h"
#include "engine/core/setup_tables.h"
#include "gui/setup/advanced/frame.h"
#include "gui/setup/forms/form_navigation.h"
#include "gui/setup/forms/form_pages.h"
#include "gui/setup/session/setup_pages.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/containers/page_container.h"
#include "gui/toolkit/event_manager.h"
#include "platform/uefi/private/form_ids.h"

namespace {

// A tab's tag is the index of its own page, and its number that of the page that was last open under it.
GUI_ITEM* FindTab(uint32_t tabPageIndex) {
    for (const auto& tab : TabList().children) {
        if (tab->own.tag == tabPageIndex) return tab.get();
    }
    return nullptr;
}

CPageContainer* ContainerOf(const GUI_ITEM& formPage) { return static_cast<CPageContainer*>(formPage.widget); }

bool IsSlideInEnabled() {
    const SETUP_DATA* setup = CachedSetupData();
    return setup && !setup->slideInDisabled;
}

void SlideBarsIn(GUI_ITEM& leaving, GUI_ITEM& coming) {
    if (!leaving.widget) return;
    ContainerOf(leaving)->fadeOut = true;
    ContainerOf(leaving)->StartTransition();
    ContainerOf(coming)->StartTransition();
    // The first step puts the page at the edge; without it the page would be painted once at rest.
    CEventManager::Instance().Notify(GUI_EVENT_ANIMATE);
}

void OnTabActivated(GUI_ITEM& tab) {
    const PAGE_INFO* page = PageAt(tab.own.tag);
    const bool isFavourites = page && page->formId == kFormFavourites;
    GUI_ITEM* previous = CurrentFormPage();
    SetFavouritesNavigation(isFavourites);
    GUI_ITEM* opened = isFavourites ? nullptr : ShowFormPage(tab.own.number);
    if (!opened) opened = ShowFormPage(tab.own.tag);
    if (previous && opened && previous != opened && IsSlideInEnabled()) SlideBarsIn(*previous, *opened);
}

void ShowTitle(GUI_ITEM& tab) {
    const PAGE_INFO* page = PageAt(tab.own.tag);
    if (page && IsPagePresent(*page)) tab.own.text = HiiText(page->hiiHandle, page->title);
}

Item Tab(const PAGE_INFO& page) {
    return Link(0, OnTabActivated)
        .Tag(page.pageIndex)
        .Number(page.pageIndex)
        .OnUpdate(ShowTitle)
        .With({{PROP_HEIGHT, 29},
               {PROP_CONTENT_Y, 5},
               {PROP_TEXT_WIDTH, 400},
               {PROP_TEXT_BOX_AUTO_SIZE, true},
               FontSize(15),
               TextColor(kSoftTextColor),
               {PROP_TEXT_COLOR_HOVER, kTextColor},
               {PROP_SELECTED_TEXT_COLOR, kTextColor},
               {PROP_FOCUS_IMAGE_ID, PICTURE_TAB_SELECTED},
               {PROP_FOCUS_HOVER_IMAGE_ID, PICTURE_TAB_SELECTED}});
}

}  // namespace

void BuildTopBarTabs() {
    // Without the setup's own forms, which list them, other drivers' form sets can be reached only as tabs.
    const uint32_t hiding = FindPageByKey(kFormRoot) ? PAGE_FLAG_HIDDEN : 0;
    for (const PAGE_INFO* page : Pages()) {
        if (page->pageIndex == kMainPageIndex || !HasFormPage(*page) || (page->flags & hiding) != 0) continue;
        if (IsTopLevelPage(*page)) AppendItem(TabList(), Tab(*page));
    }
}

void OpenFirstTab() {
    if (!TabList().children.empty()) OnTabActivated(*TabList().children.front());
}

void FocusTab(uint32_t tabPageIndex) {
    if (GUI_ITEM* tab = FindTab(tabPageIndex)) FocusItem(*tab);
}

void UpdateTabSubPage(uint32_t tabPageIndex, uint32_t pageIndex) {
    if (GUI_ITEM* tab = FindTab(tabPageIndex)) tab->own.number = pageIndex;
}

void StopBarSlides() {
    if (!gAdvancedFrame.IsBuilt()) return;
    for (const auto& formPage : FormPageContainer().children) {
        if (formPage->widget) ContainerOf(*formPage)->FinishTransition();
    }
}
