// The row of tabs: one for each top-level form. A tab is known by the page index of that form.
#pragma once

#include <cstdint>

void BuildTopBarTabs();
void OpenFirstTab();

// Gives the tab the focus without opening it.
void FocusTab(uint32_t tabPageIndex);
// The tab leads to that page from now on.
void UpdateTabSubPage(uint32_t tabPageIndex, uint32_t pageIndex);

// Brings the slide between two tabs' pages to its end at once.
void StopBarSlides();
