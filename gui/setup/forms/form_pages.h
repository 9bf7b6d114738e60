// Form pages: the rows of one engine page, as a scrolling list inside the advanced mode's frame.
// BuildFormPages and the other functions that the engine calls are declared in engine/core/graphical_setup.h.
#pragma once

#include "engine/core/setup_records.h"
#include "gui/setup/items/item_tree.h"

// The first present page of that form in that form set, or null. A page without a form set is taken for any.
const PAGE_INFO* FindPageByFormRef(uint16_t formId, const EFI_GUID& formSetGuid);
// The page of one of the setup's own forms, or null.
const PAGE_INFO* FindPageByKey(uint16_t formId);

// Whether the page hangs directly under the root form, or under nothing.
bool IsTopLevelPage(const PAGE_INFO& page);
// The page's ancestors from the top-level page down, and last the page itself.
std::vector<const PAGE_INFO*> GetPageChain(const PAGE_INFO& page);

// False for pages that are absent and for forms that are never shown.
bool HasFormPage(const PAGE_INFO& page);

// Null when it is not built. Its tag is the page index.
GUI_ITEM* FindFormPageNode(uint32_t pageIndex);
GUI_ITEM& FormRows(GUI_ITEM& formPage);

// Makes the rows anew when any of them depends on a list that may have changed since. Rows made from templates in
// the same step of the entry as this call, before any driver could change what they list, are taken as they are.
void RebuildSpecialRows(GUI_ITEM& formPage, bool templatesJustExpanded = false);
// Has the main loop's next pass build the open form again, with the focus where it is.
void RequestFormRebuild();
