#include "engine/textui/browser/page.h"

#include <algorithm>

#include "engine/core/forms/refresh_events.h"
#include "engine/core/package_changes.h"
#include "engine/core/save.h"
#include "engine/core/setup_image.h"
#include "engine/textui/browser/application.h"
#include "engine/textui/browser/page_history.h"
#include "resources/string_ids.h"

namespace {

constexpr FRAME_KIND kEventOrder[] = {FRAME_KIND_MAIN,       FRAME_KIND_TITLE, FRAME_KIND_HELP,
                                      FRAME_KIND_NAVIGATION, FRAME_KIND_MENU,  FRAME_KIND_VERSION};

bool IsTopLevel(const PAGE_INFO& page) { return page.parentPageIndex == kMainPageIndex; }

}  // namespace

UI_PAGE::UI_PAGE(const PAGE_INFO& info) : header_(info) {
    for (const FRAME_INFO& layout : *gFrameLayout) {
        frames_.push_back(std::make_unique<UI_FRAME>(layout, info.pageIndex));
        frames_.back()->FillFrame();
    }
}

UI_FRAME& UI_PAGE::Frame(FRAME_KIND kind) const {
    return **std::ranges::find_if(frames_, [kind](const auto& frame) { return frame->Kind() == kind; });
}

EFI_STATUS UI_PAGE::Draw() {
    ShowFocusedHelp(*this);
    if (header_.reserved != 0) {
        SetFrameString(*this, FRAME_KIND_TITLE, header_.hiiHandle, header_.reserved);
    } else {
        SetFrameString(*this, FRAME_KIND_TITLE, kOwnStringsHandle, gScreenInfo.titleToken);
    }
    SetFrameString(*this, FRAME_KIND_NAVIGATION, kOwnStringsHandle, STR_KEY_LEGEND);
    if (gApplication->pageChanged) gApplication->changeKind = PageChange::kNone;

    UI_FRAME& main = Frame(FRAME_KIND_MAIN);
    if (main.IsEditing()) return main.Draw();
    for (const auto& frame : frames_) {
        frame->Draw();
        // Drawing may move the selection off a control that has disappeared. The help frame comes later.
        if (frame.get() == &main) ShowFocusedHelp(*this);
    }
    return EFI_SUCCESS;
}

EFI_STATUS UI_PAGE::HandleAction(UI_INPUT& input) {
    const EFI_STATUS status = Dispatch(input);
    RunSignalledRefreshEvents();
    if (gPackageChangesQueued && !PageHasActiveEdit(this)) {
        ApplyQueuedPackageChanges();
        gApplication->RebuildPages();
    }
    return status;
}

EFI_STATUS UI_PAGE::Dispatch(UI_INPUT& input) {
    for (const FRAME_KIND kind : kEventOrder) {
        if (Frame(kind).HandleAction(input) != EFI_SUCCESS) continue;
        PushPageHistory(header_.pageIndex, gApplication->currentPage);
        return EFI_SUCCESS;
    }
    if (IsModal()) {
        // Not even the hot keys may leave a modal page.
        if (input.event.kind == INPUT_KEY) input.ClearAction();
        return EFI_UNSUPPORTED;
    }
    return input.Action() == KEY_ACTION_ESCAPE ? HandleEscape() : EFI_UNSUPPORTED;
}

EFI_STATUS UI_PAGE::HandleEscape() {
    if (IsTopLevel(header_)) {
        uint16_t previous = 0;
        const EFI_STATUS status = FindPageHistoryEntry(header_.pageIndex, previous);
        if (EFI_ERROR(status)) return status;
        gApplication->ShowPage(previous, PageChange::kByLink);
        PushPageHistory(header_.pageIndex, previous);
        return EFI_SUCCESS;
    }
    if (header_.parentPageIndex == header_.pageIndex) return EFI_UNSUPPORTED;
    GoBack();
    return EFI_SUCCESS;
}

void UI_PAGE::GoBack() {
    if (CheckInconsistentIf(header_.pageIndex)) return;
    Frame(FRAME_KIND_MAIN).SelectFirstControl();
    uint16_t target = header_.parentPageIndex;
    // Going back must not count as a step forward, or Escape would bounce between the two pages.
    if (EFI_ERROR(FindPageHistoryEntry(header_.pageIndex, target))) ClearPageHistory();
    gApplication->ShowPage(target, PageChange::kByLink);
    PushPageHistory(header_.pageIndex, gApplication->currentPage);
}

bool PageHasActiveEdit(const UI_PAGE* page) {
    return page != nullptr &&
           std::ranges::any_of(kEventOrder, [page](FRAME_KIND kind) { return page->Frame(kind).IsEditing(); });
}

void SetFrameString(UI_PAGE& page, FRAME_KIND kind, EFI_HII_HANDLE handle, EFI_STRING_ID token) {
    UI_TEXT_BLOCK* block = page.Frame(kind).TextBlock();
    if (block != nullptr && token != 0) block->SetString(handle, token);
}

void ShowFocusedHelp(UI_PAGE& page) {
    SetFrameString(page, FRAME_KIND_HELP, kOwnStringsHandle, STR_EMPTY);
    const UI_CONTROL* control = page.Frame(FRAME_KIND_MAIN).Selected();
    if (control != nullptr && control->focus)
        SetFrameString(page, FRAME_KIND_HELP, control->info.hiiHandle, control->info.help);
}

void LeavePage() {
    UI_PAGE* page = gApplication->CurrentPage();
    if (page == nullptr || IsTopLevel(page->Header())) {
        gApplication->exitRequested = ExitWithoutSaving();
    } else if (page->Header().parentPageIndex != page->Header().pageIndex) {
        page->GoBack();
    }
}
