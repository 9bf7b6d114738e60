// Adjusts the place of the board's own pages in the page tree before setup shows them.
#pragma once

#include <span>

#include "platform/uefi/uefi.h"

struct PAGE_REFERENCE {
    EFI_GUID formSet;
    uint16_t formId;
    EFI_HII_HANDLE hiiHandle;  // Null matches every handle.
};

// Handler of HOOK_SETUP_START.
void ApplyPageVisibilityTable();

// The pages that the current boot flow lifts into the text-mode menu line; empty when the list is not active.
std::span<const PAGE_REFERENCE> PromotedPages();
