#include "gui/setup/favourites/tree_map.h"

#include <algorithm>

#include "engine/core/setup_tables.h"
#include "gui/setup/forms/form_pages.h"
#include "gui/setup/forms/question_values.h"
#include "gui/setup/forms/special_rows.h"
#include "platform/uefi/private/form_ids.h"

namespace {

using PagePath = std::vector<const PAGE_INFO*>;

bool HasTree(const PAGE_INFO& page) {
    return page.pageIndex != kMainPageIndex && HasFormPage(page) && FormSetOfPage(page).guid == SetupFormSetGuid &&
           page.formId != kFormFavourites && (page.flags & PAGE_FLAG_HIDDEN) == 0 && IsTopLevelPage(page);
}

bool HasTreeEntry(const CONTROL_INFO& control) {
    if (!control.question || IsSpecialTemplate(control)) return false;
    const bool isStatement = control.type == CONTROL_TYPE_LABEL || control.type == CONTROL_TYPE_TEXT ||
                             control.type == CONTROL_TYPE_SUBTITLE || control.type == CONTROL_TYPE_RULE;
    return !isStatement && GetPromptToken(control.question) != 0;
}

// Null when the control is no link, or its form is not to be unfolded here. Forms may link to each other in a ring.
const PAGE_INFO* PageUnder(const CONTROL_INFO& control, const PagePath& path) {
    const PAGE_INFO* page = control.IsLink() ? PageAt(control.destinationPageIndex) : nullptr;
    if (!page || page->formId == 0 || std::ranges::find(path, page) != path.end()) return nullptr;
    return std::ranges::count(kFormsWithoutTreeEntries, page->formId) == 0 ? page : nullptr;
}

// An entry's tag is the index of its page and its number the position there, since controls can go at any time.
void AddQuestionsOfLast(GUI_ITEM& parent, PagePath& path, const Item& entry) {
    const uint16_t pageIndex = path.back()->pageIndex;
    const std::span<CONTROL_INFO* const> controls = PageControls(pageIndex);
    for (size_t position = 0; position < controls.size(); ++position) {
        const CONTROL_INFO& control = *controls[position];
        if (!HasTreeEntry(control)) continue;
        const PAGE_INFO* under = PageUnder(control, path);
        GUI_ITEM& node = AppendItem(parent, entry, {PROP_EXPANDABLE, under != nullptr});
        node.own.text = GetPromptText(control);
        node.own.tag = pageIndex;
        node.own.number = static_cast<int64_t>(position);
        if (!under) continue;
        path.push_back(under);
        AddQuestionsOfLast(node, path, entry);
        path.pop_back();
    }
}

}  // namespace

std::vector<const PAGE_INFO*> TreeMapPages() {
    std::vector<const PAGE_INFO*> pages;
    for (const PAGE_INFO* page : Pages()) {
        if (HasTree(*page)) pages.push_back(page);
    }
    return pages;
}

void AddPageQuestions(GUI_ITEM& list, const PAGE_INFO& page, const Item& entry) {
    PagePath path{&page};
    AddQuestionsOfLast(list, path, entry);
}

CONTROL_INFO* QuestionOfTreeEntry(const GUI_ITEM& entry) {
    CONTROL_INFO* control = nullptr;
    const EFI_STATUS status = GetPageControl(entry.own.tag, entry.own.number, control);
    return EFI_ERROR(status) || !HasTreeEntry(*control) ? nullptr : control;
}
