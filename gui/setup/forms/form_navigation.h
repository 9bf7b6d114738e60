// Which form page is open, the ways from one to another, and the help line that follows the focus.
#pragma once

#include "gui/setup/items/item_tree.h"

// Null while there is none.
GUI_ITEM* CurrentFormPage();

// Builds it when need be and gives its first row the focus. Null, with nothing changed, when it cannot be built.
// A page built before keeps its rows only when they were made in the same step of the entry (see
// RebuildSpecialRows).
GUI_ITEM* OpenFormPage(uint32_t pageIndex, bool templatesJustExpanded = false);
// The same without counting as a step of favourites navigation.
GUI_ITEM* ShowFormPage(uint32_t pageIndex, bool templatesJustExpanded = false);
// The main form, or else the first tab.
void OpenStartForm(bool templatesJustExpanded = false);

// While this is on, pages are being browsed from the favourites tab, and the way back leads there.
void SetFavouritesNavigation(bool on);

// The titles from the top-level page down to the page, joined by backslashes.
std::u16string GetFormPathText(uint32_t pageIndex);

// Goes back one page.
void OnBackLinkLabel();
// The same for Esc, which on a top-level page asks whether to leave setup.
void EscapeFromForm();

// The focus handler of rows. A row's `own.text` takes the place of its question's help.
void OnItemRowHelp(GUI_ITEM& row, bool gained);

// Gives the focus to the row of the open form that had it last, or else to the first that can take it, or its tab.
void FocusCurrentForm();

struct FORM_PLACE {
    size_t row;
    int32_t scrollY;
};
FORM_PLACE GetFormPlace();
void RestoreFormPlace(const FORM_PLACE& place);
