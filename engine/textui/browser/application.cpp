#include "engine/textui/browser/application.h"

#include <algorithm>

#include "engine/core/callbacks.h"
#include "engine/core/setup_tables.h"
#include "engine/textui/browser/page.h"
#include "engine/textui/browser/page_history.h"
#include "engine/textui/browser/shortcuts.h"

UI_APPLICATION* gApplication = nullptr;

UI_APPLICATION::UI_APPLICATION() { gTextInput = &input; }

UI_APPLICATION::~UI_APPLICATION() {
    gTextInput = nullptr;
    ClearPageHistory();
}

EFI_STATUS UI_APPLICATION::Initialize() {
    if (Pages().empty()) return EFI_OUT_OF_RESOURCES;
    pages_.clear();
    for (const PAGE_INFO* page : Pages()) AddPage(*page);
    shortcuts_ = CreateShortcuts();
    return EFI_SUCCESS;
}

void UI_APPLICATION::AddPage(const PAGE_INFO& info) {
    // The first page belongs to no form set.
    const bool present = IsPagePresent(info) || pages_.empty();
    pages_.push_back(present ? std::make_unique<UI_PAGE>(info) : nullptr);
}

void UI_APPLICATION::RebuildPages() {
    const UI_PAGE* shown = CurrentPage();
    const UI_CONTROL* selected = shown != nullptr ? shown->Frame(FRAME_KIND_MAIN).Selected() : nullptr;
    const uint16_t questionId = selected != nullptr ? selected->info.questionId : 0;
    const PAGE_INFO old = shown != nullptr ? shown->Header() : PAGE_INFO{};

    pages_.clear();
    for (const PAGE_INFO* page : Pages()) AddPage(*page);
    // A form that has changed may come back under another index.
    const auto same = std::ranges::find_if(pages_, [&](const auto& page) {
        return page && page->Header().hiiHandle == old.hiiHandle && page->Header().formId == old.formId;
    });
    if (same != pages_.end()) {
        (*same)->Frame(FRAME_KIND_MAIN).SelectQuestion(questionId);
        ShowPage((*same)->Header().pageIndex, PageChange::kNone);
    } else {
        ShowPage(Page(old.parentPageIndex) != nullptr ? old.parentPageIndex : kMainPageIndex, PageChange::kByLink);
    }
}

UI_PAGE* UI_APPLICATION::Page(size_t index) const { return index < pages_.size() ? pages_[index].get() : nullptr; }

void UI_APPLICATION::ShowPage(uint32_t index, PageChange kind) {
    if (Page(index) != nullptr) currentPage = index;
    // A driver that asks to apply or discard "the form" means this one.
    gCurrentPageIndex = currentPage;
    pageChanged = true;
    changeKind = kind;
}

EFI_STATUS UI_APPLICATION::HandleAction(UI_INPUT& source) {
    for (const auto& shortcut : shortcuts_) {
        if (shortcut->HandleAction(source) == EFI_SUCCESS) return EFI_SUCCESS;
    }
    return source.event.kind == INPUT_KEY && IsLockOrModifierKey(source.event.key) ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

void UI_APPLICATION::OnValuesReloaded() {
    refresh = true;
    const UI_PAGE* page = CurrentPage();
    if (UI_CONTROL* control = page != nullptr ? page->Frame(FRAME_KIND_MAIN).Selected() : nullptr)
        control->CancelEditing();
}
