#include "gui/setup/favourites/favourites.h"

#include <algorithm>

#include "engine/core/callbacks.h"
#include "engine/core/hii_strings.h"
#include "engine/core/setup_tables.h"
#include "gui/setup/advanced/frame.h"
#include "gui/setup/favourites/pinset.h"
#include "gui/setup/favourites/tree_map.h"
#include "gui/setup/forms/form_navigation.h"
#include "gui/setup/forms/form_pages.h"
#include "gui/setup/forms/question_values.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/controls/icon_text.h"
#include "gui/toolkit/event_manager.h"
#include "gui/toolkit/notifications.h"
#include "gui/toolkit/update_queue.h"
#include "platform/uefi/private/form_ids.h"
#include "resources/string_ids.h"

namespace {

enum : uint32_t { kRoot = 1, kPageList, kTreeArea, kPinsetArea, kToggle, kHelp };

constexpr uint32_t kBandColor = 0xFF1A2028;
constexpr int32_t kPanelTop = 124;
constexpr int32_t kTreeHeight = 518;
constexpr int32_t kPinsetHeight = 372;
constexpr int32_t kPageListWidth = 140;
constexpr int32_t kTreeWidth = 400;
constexpr int32_t kPinsetWidth = 434;
constexpr int32_t kButtonsTop = 654;
constexpr int32_t kListInset = 4;
constexpr int32_t kScrollBarRoom = 14;

// The value with which a tree entry asks for its question's help instead of a shortcut.
constexpr uint32_t kShowHelp = 3;

GUI_PAGE gFavouritesPage;

// Each area holds one list, which is replaced as a whole so that a new one starts at its top.
GUI_ITEM& ListIn(uint32_t area) { return *gFavouritesPage[area].children.front(); }

GUI_ITEM& ReplaceListIn(uint32_t area, int32_t width, int32_t height) {
    RemoveChildNodes(gFavouritesPage[area]);
    return AppendItem(gFavouritesPage[area], VerticalList().With({PROP_LIST_SPACING, 1}),
                      Box(kListInset, kListInset, width - 2 * kListInset, height - 2 * kListInset));
}

// Unlike FocusItem this scrolls only the entry's own line into sight, not all that is unfolded under it.
void FocusTreeEntry(const GUI_ITEM& entry) { CEventManager::Instance().SetFocus(entry.view); }

void FocusTree() {
    if (!ListIn(kTreeArea).children.empty()) FocusTreeEntry(*ListIn(kTreeArea).children.front());
}

PINSET_ENTRY EntryOfRow(const GUI_ITEM& row) { return ValueAs<PINSET_ENTRY>(MakeValue(row.own.tag)); }

void GoToQuestion(const CONTROL_INFO& control) {
    ReturnToCurrentPage();
    SetFavouritesNavigation(false);
    GUI_ITEM* form = OpenFormPage(control.pageIndex);
    if (!form) return;
    const auto& rows = FormRows(*form).children;
    const auto row = std::ranges::find(rows, &control, &GUI_ITEM::control);
    if (row != rows.end()) RestoreFormPlace({.row = static_cast<size_t>(row - rows.begin()), .scrollY = 0});
}

void RemovePinsetRow(GUI_ITEM& row) {
    if (!RemovePinsetEntry(EntryOfRow(row))) return;
    const auto& rows = row.parent->children;
    const size_t position = std::ranges::find(rows, &row, &std::unique_ptr<GUI_ITEM>::get) - rows.begin();
    RemoveChildNode(row);
    if (rows.empty()) return FocusTree();
    FocusItem(*rows[position == 0 ? 0 : position - 1]);
}

bool OnPinsetRowEvent(GUI_ITEM& row, uint32_t code, void* value) {
    if (code != CONTROL_EVENT_ACTIVATED) return false;
    if (*static_cast<const uint32_t*>(value) != ICON_TEXT_GO_TO) {
        RemovePinsetRow(row);
    } else if (const CONTROL_INFO* control = FindPinnedControl(EntryOfRow(row))) {
        GoToQuestion(*control);
    }
    return true;
}

void AppendPinsetRow(GUI_ITEM& list, const PINSET_ENTRY& entry) {
    const CONTROL_INFO* control = FindPinnedControl(entry);
    if (!control) return;
    Item row(LAYOUT_ICON_TEXT, VALUE_TYPE_TEXT);
    row.Tag(ValueAs<uint64_t>(MakeValue(entry)))
        .OnEvent(OnPinsetRowEvent)
        .With({Size(kPinsetWidth - 2 * kListInset - kScrollBarRoom, 25),
               FontSize(kTextSize),
               TextColor(kTextColor),
               {PROP_TEXT_X, 10},
               {PROP_TEXT_VALIGN, ALIGN_CENTER},
               {PROP_BACK_COLOR_FOCUSED, kFocusedRowColor},
               {PROP_BACK_COLOR_FOCUS_HOVER, kFocusedRowColor},
               {PROP_BACK_COLOR_HOVER, kHoveredRowColor},
               {PROP_INDICATOR_ICON, PICTURE_ROW_REMOVE},
               {PROP_INDICATOR_HOVER_ICON, PICTURE_ROW_REMOVE_HOVERED}});
    AppendItem(list, row).own.text = GetPromptText(*control);
}

void FillPinsetList() {
    GUI_ITEM& list = ReplaceListIn(kPinsetArea, kPinsetWidth, kPinsetHeight);
    for (const PINSET_ENTRY& entry : PinsetEntries()) AppendPinsetRow(list, entry);
    RefreshTree(gFavouritesPage[kPinsetArea]);
}

void AddShortcut(const CONTROL_INFO& control) {
    // Other drivers' questions may lack keys of their own; such an entry would lead to another question.
    const PINSET_ENTRY entry = PinsetEntryOf(control);
    if (FindPinnedControl(entry) != &control || !AddPinsetEntry(entry)) return;
    GUI_ITEM& list = ListIn(kPinsetArea);
    AppendPinsetRow(list, entry);
    RefreshTree(list);
    CUpdateQueue::Instance().Process();
    list.view->OnKey(KEY_ACTION_SHOW_LAST);
}

bool OnTreeEntryEvent(GUI_ITEM& entry, uint32_t code, void* value) {
    const CONTROL_INFO* control = QuestionOfTreeEntry(entry);
    if (code != CONTROL_EVENT_ACTIVATED || !control) return false;
    if (*static_cast<const uint32_t*>(value) == kShowHelp) {
        SetItemText(gFavouritesPage[kHelp], HiiText(control->hiiHandle, control->help));
    } else {
        AddShortcut(*control);
        FocusTreeEntry(entry);  // Showing the new row has made its list the place that Tab moves on from.
    }
    return true;
}

Item TreeEntry() {
    return Item(LAYOUT_TREE, VALUE_TYPE_TEXT)
        .OnEvent(OnTreeEntryEvent)
        .With({Width(kTreeWidth - 2 * kListInset - kScrollBarRoom),
               FontSize(kTextSize),
               {PROP_AUTO_SIZE_HEIGHT, true},
               {PROP_COLLAPSED_ICON, PICTURE_TREE_COLLAPSED},
               {PROP_EXPANDED_ICON, PICTURE_TREE_EXPANDED},
               {PROP_ACTION_ICON, PICTURE_ROW_ADD},
               {PROP_ACTION_HOVER_ICON, PICTURE_ROW_ADD_HOVERED}});
}

void OpenTreePage(const PAGE_INFO* page);

void OnTreeMapPageChosen(GUI_ITEM& entry) { OpenTreePage(PageAt(entry.own.tag)); }

void FillPageList(const PAGE_INFO* openPage) {
    GUI_ITEM& list = gFavouritesPage[kPageList];
    RemoveChildNodes(list);
    for (const PAGE_INFO* page : TreeMapPages()) {
        const bool isOpen = page == openPage;
        GUI_ITEM& entry = AppendItem(list, Link(0, OnTreeMapPageChosen).Tag(page->pageIndex),
                                     {Size(kPageListWidth, 34),
                                      FontSize(15),
                                      TextColor(isOpen ? kAccentColor : kSoftTextColor),
                                      BackColor(isOpen ? kFieldColor : kPanelColor),
                                      {PROP_TEXT_ALIGN, ALIGN_NEAR},
                                      {PROP_CONTENT_X, 12}});
        entry.own.text = HiiText(page->hiiHandle, page->title);
        RefreshTree(list);
        // So that the keys come back from the tree to this entry.
        if (isOpen) FocusItem(entry);
    }
}

void OpenTreePage(const PAGE_INFO* page) {
    FillPageList(page);
    GUI_ITEM& tree = ReplaceListIn(kTreeArea, kTreeWidth, kTreeHeight);
    if (page) AddPageQuestions(tree, *page, TreeEntry());
    RefreshTree(gFavouritesPage[kTreeArea]);
    SetItemString(gFavouritesPage[kToggle], STR_EXPAND_ALL);
    FocusTree();
}

void TreeMapToggleExpand(GUI_ITEM& button) {
    const bool expand = button.own.stringId == STR_EXPAND_ALL;
    GUI_ITEM& tree = ListIn(kTreeArea);
    tree.view->NotifyTree(expand ? NOTIFY_EXPAND_ALL : NOTIFY_COLLAPSE_ALL);
    tree.widget->GetChildHost()->SetY(0);
    SetItemString(button, expand ? STR_COLLAPSE_ALL : STR_EXPAND_ALL);
    FocusTree();
}

// The button's tag is the key action.
void TreeMapScroll(GUI_ITEM& button) {
    if (CView* node = ListIn(kTreeArea).view->GetActiveChild()) node->OnKey(button.own.tag);
}

Item ScrollButton(KEY_ACTION action, PICTURE_ID normal, PICTURE_ID lit) {
    return Button(0, TreeMapScroll)
        .Tag(action)
        .With({Width(44),
               {PROP_IMAGE_ID, normal},
               {PROP_FOCUS_IMAGE_ID, lit},
               {PROP_HOVER_IMAGE_ID, lit},
               {PROP_FOCUS_HOVER_IMAGE_ID, lit}});
}

void OnRecoverDefault() {
    RecoverDefaultPinset();
    FillPinsetList();
}

void OnDeleteAll() {
    DeleteAllPinset();
    FillPinsetList();
}

void LeaveFavouritesPage() {
    ReturnToCurrentPage();
    const PAGE_INFO* open = PageAt(gCurrentPageIndex);
    if (open && open == FindPageByKey(kFormFavourites)) ShowFormPage(open->pageIndex);
}

void BuildFavouritesPage() {
    const Item area = Group().With(BackColor(kFieldColor));
    gFavouritesPage.Build({
        {kRoot, kNoKey, Popup().OnEscape(LeaveFavouritesPage)},
        {kNoKey, kRoot, Dimmer()},
        {kNoKey, kRoot, Band(79, 622), BackColor(kBandColor)},

        {kNoKey, kRoot, Line(STR_SETUP_TREE_MAP), {Box(16, 88, 540, 30), FontSize(kTitleSize)}},
        {kPageList, kRoot, VerticalList(), {Box(16, kPanelTop, kPageListWidth, kTreeHeight), BackColor(kPanelColor)}},
        {kTreeArea, kRoot, area, Box(156, kPanelTop, kTreeWidth, kTreeHeight)},

        {kNoKey, kRoot, Line(STR_PINSET_TITLE), {Box(574, 88, kPinsetWidth, 30), FontSize(kTitleSize)}},
        {kPinsetArea, kRoot, area, Box(574, kPanelTop, kPinsetWidth, kPinsetHeight)},
        {kNoKey, kRoot, Picture(PICTURE_HELP), Box(574, 508, 26, 26)},
        {kHelp, kRoot, Text(STR_PINSET_HELP), {At(610, 512), Width(398), FontSize(13), TextColor(kSoftTextColor)}},

        {kToggle, kRoot, Button(STR_EXPAND_ALL, TreeMapToggleExpand), {At(156, kButtonsTop), Width(180)}},
        {kNoKey, kRoot, ScrollButton(KEY_ACTION_PAGE_UP, PICTURE_PAGE_UP, PICTURE_PAGE_UP_LIT), At(460, kButtonsTop)},
        {kNoKey, kRoot, ScrollButton(KEY_ACTION_PAGE_DOWN, PICTURE_PAGE_DOWN, PICTURE_PAGE_DOWN_LIT),
         At(512, kButtonsTop)},
        {kNoKey, kRoot, Button(STR_RECOVER_DEFAULT, OnRecoverDefault), {At(574, kButtonsTop), Width(174)}},
        {kNoKey, kRoot, Button(STR_DELETE_ALL, OnDeleteAll), {At(756, kButtonsTop), Width(122)}},
        {kNoKey, kRoot, Button(STR_EXIT_WITH_ESC, LeaveFavouritesPage), {At(886, kButtonsTop), Width(122)}},
    });
}

}  // namespace

void OpenPinsetFromTopBar() {
    BuildFavouritesPage();
    FillPinsetList();
    ShowPage(gFavouritesPage);
    OpenTreePage(FindPageByKey(kFormMain));
}

void PinsetHotKey() {
    if (gShownPage == &gAdvancedFrame) OpenPinsetFromTopBar();
}
