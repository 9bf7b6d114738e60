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
#include "gui/setup/items/tooltip.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/containers/tree_node_container.h"
#include "gui/toolkit/controls/icon_text.h"
#include "gui/toolkit/event_manager.h"
#include "gui/toolkit/notifications.h"
#include "gui/toolkit/update_queue.h"
#include "platform/uefi/private/form_ids.h"
#include "resources/string_ids.h"

namespace {

// The page's keys. The two titles and the two background pictures, which would share a key, each have their own.
enum : uint32_t {
    kRoot = 36864,
    kDimmer = 36865,
    kBackground = 36866,
    kBackgroundLines = 36867,
    kTreeMapTitle = 36868,
    kPinsetTitle = 36869,
    kLeftColumn = 36870,
    kPageList = 36871,
    kTreeArea = 36872,
    kPinsetArea = 36874,
    kPinsetList = 36875,
    kTreeButtons = 36876,
    kPinsetFoot = 36877,
    kPageUp = 36878,
    kPageDown = 36879,
    kToggle = 36880,
    kToggleLabel = 36881,
    kButtonRow = 36887,
    kHelp = 36888,
    kRecoverDefault = 36889,
    kDeleteAll = 36890,
    kExit = 36891,
    kHelpIcon = 36899,
};

// Where the page's items stand on a screen of 1024 x 768, each within its parent. The tree map fills the left half:
// the list of pages, the tree of the chosen one and the buttons under it; the Pinset list, the help and the buttons
// that change the list fill the right.
constexpr PageBox kBandBox{0, 79, 1024, 622};
constexpr PageBox kTreeMapTitleBox{14, 82, 469, 0};  // as high as its line
constexpr PageBox kPinsetTitleBox{624, 82, 382, 0};
constexpr PageBox kLeftColumnBox{15, 108, 127, 550};
constexpr PageBox kPageListBox{0, 0, 127, 550};
constexpr PageBox kPageEntryBox{0, 0, 127, 34};
constexpr int32_t kPageEntrySize = 15, kPageEntryInset = 12;
constexpr PageBox kTreeAreaBox{143, 108, 469, 516};
constexpr PageBox kTreeButtonsBox{143, 626, 469, 31};
constexpr PageBox kToggleBox{0, 0, 31, 31};
constexpr PageBox kToggleLabelBox{37, 0, 200, 31};
constexpr PageBox kPageUpBox{373, 0, 44, 31};
constexpr PageBox kPageDownBox{425, 0, 44, 31};
constexpr PageBox kPinsetAreaBox{624, 108, 382, 357};
constexpr PageBox kPinsetFootBox{624, 466, 382, 32};  // kept clear under the Pinset list
constexpr PageBox kHelpIconBox{623, 515, 26, 26};
constexpr PageBox kHelpBox{657, 516, 349, 0};  // as high as its lines
constexpr uint32_t kHelpColor = 0xFFB5B5B6;
constexpr int32_t kHelpSize = 13;
constexpr PageBox kButtonRowBox{623, 624, 384, 34};
constexpr PageBox kRecoverDefaultBox{0, 0, 150, 34};
constexpr PageBox kDeleteAllBox{155, 0, 112, 34};
constexpr PageBox kExitBox{272, 0, 112, 34};

// The lists inside the areas, and the room that their rows leave for the scroll bar. Twelve Pinset rows without
// spacing fill their list exactly at 1024 x 768 and, scaled, to within a pixel at 1920 x 1080, so no row shows in part.
constexpr PageBox kTreeListBox{4, 4, 461, 508};
constexpr int32_t kTreeSpacing = 1;
constexpr PageBox kPinsetListBox{4, 4, 374, 300};
constexpr int32_t kPinsetRowHeight = 25;
constexpr int32_t kScrollBarRoom = 14;
constexpr int32_t kRowTextX = 10;

// The toggle's pictures: normal, hovered and focused.
struct TogglePictures {
    PICTURE_ID normal, hovered, focused;
    EFI_STRING_ID label;
};
constexpr TogglePictures kExpandPictures{PICTURE_EXPAND_ALL, PICTURE_EXPAND_ALL_HOVERED, PICTURE_EXPAND_ALL_FOCUSED,
                                         STR_EXPAND_ALL};
constexpr TogglePictures kCollapsePictures{PICTURE_COLLAPSE_ALL, PICTURE_COLLAPSE_ALL_HOVERED,
                                           PICTURE_COLLAPSE_ALL_FOCUSED, STR_COLLAPSE_ALL};

// For an item as high as its content.
Properties PlaceAt(const PageBox& box) { return {At(box.x, box.y), Width(box.width)}; }

GUI_PAGE gFavouritesPage;

// Each area holds one list, which is replaced as a whole so that a new one starts at its top.
GUI_ITEM& ListIn(uint32_t area) { return *gFavouritesPage[area].children.front(); }

GUI_ITEM& ReplaceListIn(uint32_t area, const PageBox& box, int32_t spacing, uint32_t key = kNoKey) {
    RemoveChildNodes(gFavouritesPage[area]);
    GUI_ITEM& list = AppendItem(gFavouritesPage[area], VerticalList().With({PROP_LIST_SPACING, spacing}),
                                Box(box.x, box.y, box.width, box.height));
    list.key = key;
    return list;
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
        .With({Size(kPinsetListBox.width - kScrollBarRoom, kPinsetRowHeight),
               FontSize(kTextSize),
               TextColor(kTextColor),
               {PROP_TEXT_X, kRowTextX},
               {PROP_TEXT_VALIGN, ALIGN_CENTER},
               {PROP_BACK_COLOR_FOCUSED, kFocusedRowColor},
               {PROP_BACK_COLOR_FOCUS_HOVER, kFocusedRowColor},
               {PROP_BACK_COLOR_HOVER, kHoveredRowColor},
               {PROP_INDICATOR_ICON, PICTURE_ROW_REMOVE},
               {PROP_INDICATOR_HOVER_ICON, PICTURE_ROW_REMOVE_HOVERED}});
    AppendItem(list, row).own.text = GetPromptText(*control);
}

void FillPinsetList() {
    GUI_ITEM& list = ReplaceListIn(kPinsetArea, kPinsetListBox, 0, kPinsetList);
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
    if (*static_cast<const uint32_t*>(value) == TREE_NODE_HELP) {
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
        .With({Width(kTreeListBox.width - kScrollBarRoom),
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
                                     {Size(kPageEntryBox.width, kPageEntryBox.height),
                                      FontSize(kPageEntrySize),
                                      TextColor(isOpen ? kAccentColor : kSoftTextColor),
                                      BackColor(isOpen ? kFieldColor : kPanelColor),
                                      {PROP_TEXT_ALIGN, ALIGN_NEAR},
                                      {PROP_CONTENT_X, kPageEntryInset}});
        entry.own.text = HiiText(page->hiiHandle, page->title);
        RefreshTree(list);
        // So that the keys come back from the tree to this entry.
        if (isOpen) FocusItem(entry);
    }
}

// Whether the open tree shows everything under its entries.
bool gTreeExpanded = false;

Properties ToggleLook(const TogglePictures& pictures) {
    return {{PROP_IMAGE_ID, pictures.normal},
            {PROP_HOVER_IMAGE_ID, pictures.hovered},
            {PROP_FOCUS_IMAGE_ID, pictures.focused},
            {PROP_FOCUS_HOVER_IMAGE_ID, pictures.focused}};
}

void ShowToggle(const TogglePictures& pictures) {
    SetItemProperties(gFavouritesPage[kToggle], ToggleLook(pictures));
    SetItemString(gFavouritesPage[kToggleLabel], pictures.label);
}

void OpenTreePage(const PAGE_INFO* page) {
    FillPageList(page);
    GUI_ITEM& tree = ReplaceListIn(kTreeArea, kTreeListBox, kTreeSpacing);
    if (page) AddPageQuestions(tree, *page, TreeEntry());
    RefreshTree(gFavouritesPage[kTreeArea]);
    gTreeExpanded = false;
    ShowToggle(kExpandPictures);
    FocusTree();
}

// The picture and its label both toggle.
void TreeMapToggleExpand() {
    gTreeExpanded = !gTreeExpanded;
    GUI_ITEM& tree = ListIn(kTreeArea);
    tree.view->NotifyTree(gTreeExpanded ? NOTIFY_EXPAND_ALL : NOTIFY_COLLAPSE_ALL);
    tree.widget->GetChildHost()->SetY(0);
    ShowToggle(gTreeExpanded ? kCollapsePictures : kExpandPictures);
    FocusTree();
}

// The button's tag is the key action.
void TreeMapScroll(GUI_ITEM& button) {
    if (CView* node = ListIn(kTreeArea).view->GetActiveChild()) node->OnKey(button.own.tag);
}

Item ScrollButton(KEY_ACTION action, PICTURE_ID normal, PICTURE_ID lit) {
    return Button(0, TreeMapScroll)
        .Tag(action)
        .With({{PROP_IMAGE_ID, normal},
               {PROP_FOCUS_IMAGE_ID, lit},
               {PROP_HOVER_IMAGE_ID, lit},
               {PROP_FOCUS_HOVER_IMAGE_ID, lit}});
}

Item ToggleLabel() {
    return Link(STR_EXPAND_ALL, TreeMapToggleExpand)
        .Focusable(false)
        .With({FontSize(kTextSize), {PROP_REPORT_WHEN_NOT_FOCUSABLE, true}, {PROP_TEXT_ALIGN, ALIGN_NEAR}});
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
    const Properties title = FontSize(kTitleSize);
    gFavouritesPage.Build({
        {kRoot, kNoKey, Popup().OnEscape(LeaveFavouritesPage)},
        {kDimmer, kRoot, Dimmer()},
        {kBackground, kRoot, Picture(PICTURE_FAVOURITES_BAND), Place(kBandBox)},
        {kBackgroundLines, kRoot, Picture(PICTURE_FAVOURITES_FRAMES), Place(kBandBox)},
        {kTreeMapTitle, kRoot, Text(STR_SETUP_TREE_MAP), {PlaceAt(kTreeMapTitleBox), title}},
        {kPinsetTitle, kRoot, Text(STR_PINSET_TITLE), {PlaceAt(kPinsetTitleBox), title}},

        {kLeftColumn, kRoot, Group(), Place(kLeftColumnBox)},
        {kPageList, kLeftColumn, VerticalList(), {Place(kPageListBox), BackColor(kPanelColor)}},
        {kTreeArea, kRoot, area, Place(kTreeAreaBox)},
        {kPinsetArea, kRoot, area, Place(kPinsetAreaBox)},
        {kPinsetFoot, kRoot, Group(), Place(kPinsetFootBox)},
        {kButtonRow, kRoot, Group(), Place(kButtonRowBox)},
        {kRecoverDefault, kButtonRow, Button(STR_RECOVER_DEFAULT, OnRecoverDefault), Place(kRecoverDefaultBox)},
        {kDeleteAll, kButtonRow, Button(STR_DELETE_ALL, OnDeleteAll), Place(kDeleteAllBox)},
        {kExit, kButtonRow, Button(STR_EXIT_WITH_ESC, LeaveFavouritesPage), Place(kExitBox)},
        {kHelpIcon, kRoot, Picture(PICTURE_HELP), Place(kHelpIconBox)},
        {kHelp, kRoot, Text(STR_PINSET_HELP), {PlaceAt(kHelpBox), FontSize(kHelpSize), TextColor(kHelpColor)}},
        // Last, so that Tab goes from the tree to the Pinset list; from left to right.
        {kTreeButtons, kRoot, Group(), Place(kTreeButtonsBox)},
        {kToggle, kTreeButtons, Link(0, TreeMapToggleExpand), {Place(kToggleBox), ToggleLook(kExpandPictures)}},
        {kToggleLabel, kTreeButtons, ToggleLabel(), Place(kToggleLabelBox)},
        {kPageUp, kTreeButtons, ScrollButton(KEY_ACTION_PAGE_UP, PICTURE_PAGE_UP, PICTURE_PAGE_UP_LIT),
         Place(kPageUpBox)},
        {kPageDown, kTreeButtons, ScrollButton(KEY_ACTION_PAGE_DOWN, PICTURE_PAGE_DOWN, PICTURE_PAGE_DOWN_LIT),
         Place(kPageDownBox)},
    });
}

}  // namespace

void OpenPinsetFromTopBar() {
    BuildFavouritesPage();
    FillPinsetList();
    ShowPage(gFavouritesPage);
    OpenTreePage(FindPageByKey(kFormMain));
}

// Unlike the hot keys' tip, this one is left out where the screen would cut it.
Item PinsetLink() {
    const auto hover = [](GUI_ITEM&, bool entered) {
        entered ? ShowTooltipWhereItFits(SetupText(STR_PINSET_TIP)) : HideTooltip();
    };
    return IconLink(PICTURE_PINSET, STR_PINSET_LINK, OpenPinsetFromTopBar).OnHover(hover);
}

void PinsetHotKey() {
    if (gShownPage == &gAdvancedFrame) OpenPinsetFromTopBar();
}
