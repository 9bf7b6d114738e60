// The way by which the user reached the current page, so that Escape can retrace it.
#pragma once

#include "platform/uefi/uefi.h"

// The page from which that page was reached. EFI_NOT_FOUND when it is not in the history or is its first entry.
EFI_STATUS FindPageHistoryEntry(uint32_t pageIndex, uint16_t& previousPage);
// Records a move. One to a page that is in the history already cuts the history back to it.
void PushPageHistory(uint32_t from, uint32_t to);
void ClearPageHistory();
