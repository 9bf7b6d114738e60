#include "gui/setup/forms/form_pages.h"

#include <algorithm>
#include <utility>

#include "engine/boot/boot_flow.h"
#include "engine/core/callbacks.h"
#include "engine/core/graphical_setup.h"
#include "engine/core/package_changes.h"
#include "engine/core/setup_tables.h"
#include "engine/core/variable_cache.h"
#include "gui/setup/advanced/frame.h"
#include "gui/setup/favourites/pinset.h"
#include "gui/setup/forms/form_navigation.h"
#include "gui/setup/forms/question_rows.h"
#include "gui/setup/forms/special_rows.h"
#include "gui/setup/popups/change_list.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/application.h"
#include "platform/runtime/fallible.h"
#include "platform/uefi/private/form_ids.h"

namespace {

// Its first form repeats what the setup's own forms offer, and is shown only when the boot flow asks for a page.
constexpr EFI_GUID FormSetClassGuidB = "80E1202E-2697-4264-9CC9-80762C3E5863"_guid;

enum : uint32_t { kPage = 1, kRows };

// Where the user was on the open form when its rows had to go.
struct FormPosition {
    uint16_t formId;
    uint16_t parentPageIndex;
    FORM_PLACE place;
};
std::optional<FormPosition> gLostPosition;
bool gRebuildRequested;
// The form sets whose form pages went away since the open form was last built: it may link to them.
std::vector<EFI_HII_HANDLE> gRetiredFormSets;

void BuildBackLinkRow(GUI_ITEM& list, const PAGE_INFO& page) {
    const auto showPath = [](GUI_ITEM& link) { link.own.text = GetFormPathText(link.own.tag); };
    GUI_ITEM& row = AppendItem(list, Item(FormRow()).OnFocus(OnItemRowHelp));
    AppendItem(row, IconLink(PICTURE_BACK, 0, OnBackLinkLabel).Tag(page.pageIndex).OnUpdate(showPath),
               {{PROP_HEIGHT, kCellHeight}, {PROP_TEXT_WIDTH, kPromptWidth + kValueWidth - kCellHeight}});
}

bool IsFavouritesForm(const PAGE_INFO& page) { return &page == FindPageByKey(kFormFavourites); }

void BuildPinsetFormRows(GUI_ITEM& list) {
    for (const PINSET_ENTRY& entry : PinsetEntries()) {
        if (CONTROL_INFO* control = FindPinnedControl(entry)) BuildQuestionRow(list, *control);
    }
}

void BuildRows(GUI_ITEM& list, const PAGE_INFO& page) {
    if (!IsTopLevelPage(page)) BuildBackLinkRow(list, page);
    if (IsFavouritesForm(page)) return BuildPinsetFormRows(list);
    // A copy, because expanding a template may call its driver. Another driver's form may be longer than the memory
    // left holds rows for, and then shows none.
    const std::span<CONTROL_INFO* const> current = PageControls(page.pageIndex);
    std::vector<CONTROL_INFO*> controls;
    if (!TryReserve(controls, current.size()) || !TryReserve(list.children, list.children.size() + current.size())) {
        return;
    }
    controls.assign(current.begin(), current.end());
    for (CONTROL_INFO* control : controls) {
        if (IsSpecialTemplate(*control)) {
            ExpandSpecialControl(list, *control);
        } else {
            BuildQuestionRow(list, *control);
        }
    }
    // From here on the option names that the order rows were given can be used again.
    gValuesChanged = false;
}

void BuildFormPage(const PAGE_INFO& page) {
    std::unique_ptr<GUI_ITEM> tree = BuildItemTree({
        {kPage, kNoKey, Group().Tag(page.pageIndex).Hidden(), Size(837, 466)},
        {kRows, kPage, VerticalList(), Box(0, 5, 837, 456)},
    });
    // Their keys must not be found in place of the frame's.
    ForEachItem(*tree, [](GUI_ITEM& item) { item.key = kNoKey; });
    tree->deferred = true;
    BuildRows(FormRows(AppendChildNode(FormPageContainer(), std::move(tree))), page);
}

void RemoveFormPage(GUI_ITEM& formPage) {
    if (const PAGE_INFO* page = PageAt(formPage.own.tag); page && &formPage == CurrentFormPage()) {
        gLostPosition = {page->formId, page->parentPageIndex, GetFormPlace()};
    }
    RemoveChildNode(formPage);
}

bool IsPresent(uint32_t pageIndex) {
    const PAGE_INFO* page = PageAt(pageIndex);
    return page && HasFormPage(*page);
}

// Each question row takes the next control of the page, as long as it would have been built the same way from it.
// Rows made from a template, or from the favourites, come and go with their lists; such a page and one whose rows no
// longer match its controls are false, and are built anew when they are next opened. Only a template of a page of
// another form set than the one parsed, whose rows outlive the change, keeps its rows as they are. A page of the form
// set parsed keeps its rows only while it has not been shown and its form stayed as it was.
bool RebindRows(GUI_ITEM& formPage, const PAGE_INFO& page, EFI_HII_HANDLE parsedFormSet) {
    const bool isDynamic = (page.flags & PAGE_FLAG_DYNAMIC) != 0;
    const bool isParsed = page.hiiHandle == parsedFormSet;
    if (isParsed && (formPage.view != nullptr || !IsFormUnchanged(page))) return false;
    if ((isDynamic && !isParsed) || IsFavouritesForm(page)) return false;
    GUI_ITEM& list = FormRows(formPage);
    std::vector<CONTROL_INFO*> controls;
    for (CONTROL_INFO* control : PageControls(page.pageIndex)) {
        if (IsSpecialTemplate(*control)) {
            if (page.hiiHandle == parsedFormSet || !OutlivesFormSetChanges(*control)) return false;
            continue;
        }
        if (control->question && control->type != CONTROL_TYPE_RULE) controls.push_back(control);
    }
    std::vector<GUI_ITEM*> rows;
    for (const auto& child : list.children) {
        if (child->kind == ITEM_KIND_QUESTION_ROW && child->controlCopy.empty()) rows.push_back(child.get());
    }
    const auto isLike = [](const GUI_ITEM* row, const CONTROL_INFO* control) {
        return row->control == control || (row->controlCopy.empty() && row->control->type == control->type &&
                                           row->control->question->OpCode == control->question->OpCode);
    };
    if (!std::ranges::equal(rows, controls, isLike)) return false;
    for (size_t i = 0; i < rows.size(); ++i) {
        ForEachItem(*rows[i], [control = controls[i]](GUI_ITEM& item) {
            if (item.control) item.control = control;
        });
    }
    return true;
}

}  // namespace

const PAGE_INFO* FindPageByFormRef(uint16_t formId, const EFI_GUID& formSetGuid) {
    for (const PAGE_INFO* page : Pages()) {
        if (!IsPagePresent(*page) || page->formId != formId) continue;
        const EFI_GUID& guid = FormSetOfPage(*page).guid;
        if (guid == formSetGuid || guid == EFI_GUID{}) return page;
    }
    return nullptr;
}

const PAGE_INFO* FindPageByKey(uint16_t formId) { return FindPageByFormRef(formId, SetupFormSetGuid); }

bool IsTopLevelPage(const PAGE_INFO& page) {
    const PAGE_INFO* parent = PageAt(page.parentPageIndex);
    return page.parentPageIndex == kMainPageIndex || !parent || !IsPagePresent(*parent) || parent->formId == kFormRoot;
}

std::vector<const PAGE_INFO*> GetPageChain(const PAGE_INFO& page) {
    std::vector<const PAGE_INFO*> chain{&page};
    while (!IsTopLevelPage(*chain.front())) {
        // Forms that link to each other can end up as each other's parent.
        const PAGE_INFO* parent = PageAt(chain.front()->parentPageIndex);
        if (std::ranges::find(chain, parent) != chain.end()) break;
        chain.insert(chain.begin(), parent);
    }
    return chain;
}

bool HasFormPage(const PAGE_INFO& page) {
    if (!IsPagePresent(page) || page.formId == kFormRoot || page.formId == kFormUnlisted) return false;
    return page.formId != 1 || FormSetOfPage(page).guid != FormSetClassGuidB || gStartPage != 0;
}

GUI_ITEM* FindFormPageNode(uint32_t pageIndex) {
    if (!gAdvancedFrame.IsBuilt()) return nullptr;
    for (const auto& formPage : FormPageContainer().children) {
        if (formPage->own.tag == pageIndex) return formPage.get();
    }
    return nullptr;
}

GUI_ITEM& FormRows(GUI_ITEM& formPage) { return *formPage.children.front(); }

void BuildFormPages(uint32_t firstPageIndex, uint32_t endPageIndex) {
    if (!gAdvancedFrame.IsBuilt()) return;
    ExtendSetupEntrySnapshot();
    for (uint32_t pageIndex = firstPageIndex; pageIndex < endPageIndex; ++pageIndex) {
        if (IsPresent(pageIndex) && !FindFormPageNode(pageIndex)) BuildFormPage(*PageAt(pageIndex));
    }
}

void RebuildSpecialRows(GUI_ITEM& formPage, bool templatesJustExpanded) {
    const PAGE_INFO& page = *PageAt(formPage.own.tag);
    const auto isTemplate = [](const CONTROL_INFO* control) { return IsSpecialTemplate(*control); };
    // Another driver's form learns of its parent, and so of its back link, only after it was built.
    const bool isDynamic = (page.flags & PAGE_FLAG_DYNAMIC) != 0;
    const bool listsAreCurrent =
        templatesJustExpanded || std::ranges::none_of(PageControls(page.pageIndex), isTemplate);
    if (!isDynamic && !IsFavouritesForm(page) && listsAreCurrent) return;
    RemoveChildNodes(FormRows(formPage));
    BuildRows(FormRows(formPage), page);
}

void RequestFormRebuild() { gRebuildRequested = true; }

void RetireFormPage(uint32_t pageIndex) {
    // Before the frame is built no form is open, and nothing can link to the page.
    if (!gAdvancedFrame.IsBuilt()) return;
    const PAGE_INFO* page = PageAt(pageIndex);
    if (GUI_ITEM* formPage = FindFormPageNode(pageIndex)) RemoveFormPage(*formPage);
    // The open form may link to it.
    if (page == nullptr || !TryAppend(gRetiredFormSets, page->hiiHandle)) RequestFormRebuild();
}

void RebindPageItems(EFI_HII_HANDLE parsedFormSet) {
    if (!gAdvancedFrame.IsBuilt()) return;
    GUI_ITEM* const openForm = CurrentFormPage();
    bool openFormKeepsItsRows = false;
    auto& formPages = FormPageContainer().children;
    for (size_t i = formPages.size(); i-- > 0;) {
        const PAGE_INFO* page = PageAt(formPages[i]->own.tag);
        const bool isBound = page && IsPresent(page->pageIndex) && RebindRows(*formPages[i], *page, parsedFormSet);
        if (formPages[i].get() == openForm) openFormKeepsItsRows = isBound && page->hiiHandle != parsedFormSet;
        // The open form stays on the screen until the variable caches hold what the new form set declares; then it is
        // built again, with its new values and its links to the new forms.
        if (!isBound && formPages[i].get() != openForm) RemoveFormPage(*formPages[i]);
    }
    // An open form of another form set whose rows took the new records shows its own values as before, and its links
    // follow the records; only a form set that went and did not come back takes rows from it.
    const bool onlyThisCameBack =
        std::ranges::all_of(gRetiredFormSets, [&](EFI_HII_HANDLE retired) { return retired == parsedFormSet; });
    if (openFormKeepsItsRows && onlyThisCameBack) {
        gRetiredFormSets.clear();
    } else {
        RequestFormRebuild();
    }
}

void ReopenFormPage(uint32_t pageIndex) {
    // A form set that changes before the frame is built was never on the screen.
    if (!gAdvancedFrame.IsBuilt()) return;
    const std::optional<FormPosition> position = std::exchange(gLostPosition, std::nullopt);
    const bool isSameForm = position && IsPresent(pageIndex) && PageAt(pageIndex)->formId == position->formId;
    if (isSameForm && IsPresent(position->parentPageIndex))
        PageAt(pageIndex)->parentPageIndex = position->parentPageIndex;
    if (ShowFormPage(pageIndex) && isSameForm) RestoreFormPlace(position->place);
}

void ServePageRequest() {
    ReleaseRemovedItems();
    const bool formSetsWent = !std::exchange(gRetiredFormSets, {}).empty();
    if (!(std::exchange(gRebuildRequested, false) || formSetsWent) || !gAdvancedFrame.IsBuilt()) return;
    if (GUI_ITEM* form = CurrentFormPage()) RemoveFormPage(*form);
    if (IsPresent(gCurrentPageIndex)) return ReopenFormPage(gCurrentPageIndex);
    // The form has gone for good.
    if (IsPresent(DynamicPagesParent())) return ReopenFormPage(DynamicPagesParent());
    OpenStartForm();
}
