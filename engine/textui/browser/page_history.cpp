#include "engine/textui/browser/page_history.h"

#include <algorithm>

#include "engine/textui/browser/application.h"
#include "engine/textui/browser/page.h"

namespace {

// Pages are known by their form, because their indexes change when form sets come and go.
struct PAGE_HISTORY_ENTRY {
    EFI_HII_HANDLE hiiHandle;
    uint16_t formId;

    bool operator==(const PAGE_HISTORY_ENTRY&) const = default;
};

std::vector<PAGE_HISTORY_ENTRY> gHistory;

PAGE_HISTORY_ENTRY EntryFor(const UI_PAGE& page) { return {page.Header().hiiHandle, page.Header().formId}; }

}  // namespace

EFI_STATUS FindPageHistoryEntry(uint32_t pageIndex, uint16_t& previousPage) {
    const UI_PAGE* page = gApplication->Page(pageIndex);
    if (page == nullptr) return EFI_NOT_FOUND;
    const auto entry = std::ranges::find(gHistory, EntryFor(*page));
    if (entry == gHistory.end() || entry == gHistory.begin()) return EFI_NOT_FOUND;
    for (size_t i = 0; i < gApplication->PageCount(); ++i) {
        const UI_PAGE* candidate = gApplication->Page(i);
        if (candidate == nullptr || EntryFor(*candidate) != *(entry - 1)) continue;
        previousPage = candidate->Header().pageIndex;
        return EFI_SUCCESS;
    }
    return EFI_NOT_FOUND;
}

void PushPageHistory(uint32_t from, uint32_t to) {
    const UI_PAGE* page = gApplication->Page(to);
    if (from == to || page == nullptr) return;
    gHistory.erase(std::ranges::find(gHistory, EntryFor(*page)), gHistory.end());
    gHistory.push_back(EntryFor(*page));
}

void ClearPageHistory() { gHistory.clear(); }
