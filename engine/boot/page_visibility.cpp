#include "engine/boot/page_visibility.h"

#include <algorithm>
#include <array>

#include "engine/boot/boot_flow.h"
#include "engine/core/setup_tables.h"
#include "platform/uefi/private/form_ids.h"

namespace {

constexpr EFI_GUID kUnlistedFormSetGuid = "941BC855-BF7E-4FCB-882F-7AEAD15C9D47"_guid;

constexpr PAGE_REFERENCE BoardPage(uint16_t formId) { return {SetupFormSetGuid, formId, nullptr}; }

// The tabs: the root form links to them, but going back from one must not lead there.
constexpr PAGE_REFERENCE kTopLevelPages[] = {
    BoardPage(kFormFavourites), BoardPage(kFormMain), BoardPage(kFormTuning), BoardPage(kFormAdvanced),
    BoardPage(kFormMonitor),    BoardPage(kFormBoot), BoardPage(kFormTools),  BoardPage(kFormExit),
};

constexpr PAGE_REFERENCE kHiddenPages[] = {
    BoardPage(kFormRoot),
    BoardPage(kFormInternal),
    {kUnlistedFormSetGuid, 0, nullptr},
};

// A board can lift pages into the menu line for one boot-flow value, or with BOOT_FLOW_NORMAL for all of them.
constexpr uint32_t kPromotedForBootFlow = BOOT_FLOW_NORMAL;
constexpr std::array<PAGE_REFERENCE, 0> kPromotedPages{};

bool gPromotedPagesActive = false;

bool IsListed(const PAGE_INFO& page, std::span<const PAGE_REFERENCE> list) {
    return std::ranges::any_of(list, [&page](const PAGE_REFERENCE& entry) {
        return page.formId == entry.formId && (!entry.hiiHandle || entry.hiiHandle == page.hiiHandle) &&
               FormSetOfPage(page).guid == entry.formSet;
    });
}

}  // namespace

void ApplyPageVisibilityTable() {
    for (PAGE_INFO* page : Pages()) {
        if (IsListed(*page, kTopLevelPages)) page->parentPageIndex = kMainPageIndex;
        if (IsListed(*page, kHiddenPages)) page->flags = (page->flags & ~PAGE_FLAG_DYNAMIC) | PAGE_FLAG_HIDDEN;
    }
    gPromotedPagesActive |= kPromotedForBootFlow == BOOT_FLOW_NORMAL || kPromotedForBootFlow == ReadBootFlow();
}

std::span<const PAGE_REFERENCE> PromotedPages() {
    if (!gPromotedPagesActive) return {};
    return kPromotedPages;
}
