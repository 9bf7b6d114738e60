#include "gui/setup/items/page_display.h"

#include <algorithm>

#include "gui/setup/items/tooltip.h"
#include "gui/setup/session/exit_actions.h"
#include "gui/setup/theme.h"
#include "gui/setup/tools/hosted_window.h"
#include "gui/toolkit/compositor.h"
#include "gui/toolkit/controls/list_box.h"
#include "gui/toolkit/event_manager.h"
#include "gui/toolkit/focus_manager.h"
#include "gui/toolkit/notifications.h"
#include "gui/toolkit/timer_table.h"
#include "gui/toolkit/update_queue.h"
#include "gui/toolkit/view.h"
#include "platform/runtime/phase_trace.h"

GUI_PAGE* gCurrentPage;
GUI_PAGE* gShownPage;

namespace {

constexpr uint32_t kPageTimerTicks = 10;

std::vector<GUI_PAGE*> gBuiltPages;
// A page and the popups over it, bottom first. All other pages are hidden, which frees their pixels.
std::vector<GUI_PAGE*> gVisiblePages;
uint32_t gPageTimer = kNoTimer;
GUI_PAGE gBlankPage;

void StackPage(GUI_PAGE& page) {
    const bool isPopup = page.Root().layoutType == LAYOUT_ANIMATED_PAGE;
    const auto firstCovered = isPopup ? std::ranges::find(gVisiblePages, &page) : gVisiblePages.begin();
    for (auto covered = firstCovered; covered != gVisiblePages.end(); ++covered) {
        if (*covered != &page) (*covered)->Root().view->SetVisible(false);
    }
    gVisiblePages.erase(firstCovered, gVisiblePages.end());
    gVisiblePages.push_back(&page);

    CView* view = page.Root().view;
    view->SetVisible(true);
    view->BringToFront();
    view->InvalidateRect();
}

GUI_ITEM* FocusedItemOf(GUI_PAGE& page) {
    const CView* focused = CFocusManager::Instance().FocusedView();
    if (!focused) return nullptr;
    return FindItem(page.Root(), [focused](const GUI_ITEM& item) { return item.view == focused; });
}

void LeaveShownPage() {
    CEventManager& events = CEventManager::Instance();
    if (gShownPage && gShownPage->remembersFocus) gShownPage->currentItem = FocusedItemOf(*gShownPage);
    events.CancelPointerInput();
    // A field that loses the focus commits its text, which may show and close a box: so blur first, then clear.
    events.Blur(CFocusManager::Instance().FocusedView());
    events.ClearFocusList();
    // The control under the pointer may be gone before the pointer leaves it.
    CCompositor::Instance().cursorView->SetImageFromSet(DEFAULT_IMAGE_SET_GUID, PICTURE_CURSOR_ARROW);
}

void StartPageTimer(CView* view) {
    CTimerTable& timers = CTimerTable::Instance();
    if (gPageTimer == kNoTimer) {
        gPageTimer = timers.AddViewTimer(view, kPageTimerTicks);
    } else {
        timers.SetTimerView(gPageTimer, view);
    }
}

void EnterPage(GUI_PAGE& page) {
    gShownPage = nullptr;  // Until the items join the focus list below, all at once and in their order.
    GUI_ITEM& root = page.Root();
    {
        const TracedPhase phase("page's widgets");
        CreateItemWidgets(root);
    }
    {
        const TracedPhase phase("page's values");
        RefreshTree(root);
    }
    gShownPage = &page;
    ForEachItem(root, [](GUI_ITEM& item) {
        if (item.widget) item.widget->RegisterFocus();
    });
    StackPage(page);
    PlaceHostedWindow(page.hidesHostedWindow);
    StartPageTimer(root.view);
    CCompositor::Instance().keyFallbackView = root.view;
}

}  // namespace

void GUI_PAGE::Build(std::initializer_list<PAGE_DESCRIPTOR> table) {
    Free();
    root_ = BuildItemTree(table);
    root_->page = this;
    gBuiltPages.push_back(this);
}

void GUI_PAGE::Free() {
    std::erase(gBuiltPages, this);
    std::erase(gVisiblePages, this);
    if (gShownPage == this) gShownPage = nullptr;
    currentItem = nullptr;
    FreeItemTree(std::move(root_));
}

void ShowPage(GUI_PAGE& page, const GUI_ITEM* focus) {
    if (!page.IsBuilt()) return;
    HideTooltip();
    if (gShownPage == &page) {
        RefreshTree(page.Root());
    } else {
        LeaveShownPage();
        EnterPage(page);
    }
    if (GUI_ITEM* item = FindItem(page.Root(), [focus](const GUI_ITEM& each) { return &each == focus; })) {
        FocusItem(*item);
    }
    page.Root().on.shown(page.Root());
    CEventManager::Instance().GetFocus();
}

void SwitchToPage(GUI_PAGE& page) {
    gCurrentPage = &page;
    ReturnToCurrentPage();
}

void ReturnToCurrentPage() {
    if (gCurrentPage) ShowPage(*gCurrentPage, gCurrentPage->currentItem);
}

void ShowBlankPage() {
    if (!gBlankPage.IsBuilt()) {
        // It stays when the setup pages cannot be started, so there has to be a way out of it.
        gBlankPage.Build({
            {kNoKey, kNoKey, Page().OnEscape(ConfirmExitWithoutSaving), {Size(1024, 786), BackColor(kBlack)}},
        });
    }
    SwitchToPage(gBlankPage);
}

bool FocusItem(GUI_ITEM& item) {
    if (!item.view || PageOfItem(item) != gShownPage) return false;
    CEventManager::Instance().SetFocus(item.view);
    if (!item.view || CFocusManager::Instance().FocusedView() != item.view) return false;
    // Rows that size themselves must have done so before the list can tell where this one is.
    CUpdateQueue::Instance().Process();
    FocusChainView = item.view;
    item.view->NotifyParent(NOTIFY_ENSURE_VISIBLE);
    return true;
}

bool HasFocusWithin(const GUI_ITEM& item) {
    const CView* focused = CFocusManager::Instance().FocusedView();
    return item.view && focused && item.view->Contains(focused);
}

void RunModalPopup() {
    CEventManager& events = CEventManager::Instance();
    MODAL_POPUP_ACTIVE = true;
    events.leftDown = false;  // The press that opened the popup is no press inside it.
    events.RunModal();
    MODAL_POPUP_ACTIVE = false;
}

void EndModalPopup() { CEventManager::Instance().modalExit = true; }

PageInterruption::PageInterruption()
    : currentPage_(gCurrentPage),
      shownPage_(gShownPage),
      popupActive_(std::exchange(MODAL_POPUP_ACTIVE, false)),
      modalExit_(CEventManager::Instance().modalExit),
      choiceMade_(POPUP_CHOICE_MADE),
      choiceIndex_(POPUP_CHOICE_INDEX) {}

PageInterruption::~PageInterruption() {
    gCurrentPage = currentPage_;
    // A popup needs its page beneath it again, if the interruption has hidden that.
    if (std::ranges::find(gVisiblePages, shownPage_) == gVisiblePages.end()) ReturnToCurrentPage();
    if (shownPage_) ShowPage(*shownPage_, shownPage_->currentItem);
    MODAL_POPUP_ACTIVE = popupActive_;
    CEventManager::Instance().modalExit = modalExit_;
    POPUP_CHOICE_MADE = choiceMade_;
    POPUP_CHOICE_INDEX = choiceIndex_;
}

void RefreshAllPageTexts() {
    // The others catch up when they are shown.
    for (GUI_PAGE* page : gBuiltPages) UpdateItemTexts(page->Root());
    if (gCurrentPage && gCurrentPage->IsBuilt()) RefreshTree(gCurrentPage->Root());
}

void FreeAllPages() {
    while (!gBuiltPages.empty()) gBuiltPages.back()->Free();
    gCurrentPage = nullptr;
    ReleaseRemovedItems();
}
