// The main page: page 0, which belongs to no form set and lists the top-level pages.
#pragma once

#include "engine/core/setup_records.h"

// Starts the page list with the compiled main page; EFI_OUT_OF_RESOURCES when it could not be copied.
[[nodiscard]] EFI_STATUS BuildMainPage();
// Lists a compiled page if it is one of the board's tabs.
void LinkTabFromMainPage(const PAGE_INFO& page);
// Lists a parsed form set, or points its entry at its new first page. `formSetNumber` tells the form sets of one
// package apart.
EFI_STATUS LinkFormSetFromMainPage(EFI_HII_HANDLE handle, size_t formSetNumber, uint16_t firstPageIndex);
