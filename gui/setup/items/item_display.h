// Keeps the widgets in step with their items.
#pragma once

#include "gui/setup/items/page_table.h"

// Gives the item, and whatever under it lacks one, a widget.
void CreateItemWidgets(GUI_ITEM& item);

// Applies and clears the pending refresh levels. Items that were appended since the last call get their widgets.
// Does nothing while the item itself has none.
void RefreshTree(GUI_ITEM& item);

// Makes the next RefreshTree read every value, text and condition under the item again.
void UpdateItemTexts(GUI_ITEM& item);

// The value that the item's widget is to show.
ValueBytes GetItemText(GUI_ITEM& item);

// These change an own item and show the change at once.
void SetItemText(GUI_ITEM& item, std::u16string_view text);
void SetItemString(GUI_ITEM& item, EFI_STRING_ID stringId);
void SetItemNumber(GUI_ITEM& item, int64_t number);
void SetItemLines(GUI_ITEM& item, std::vector<std::u16string> lines, size_t chosen = 0);
void SetItemState(GUI_ITEM& item, CONTROL_STATE state);
// Makes the item show a text computed at run time through a string of the setup's own package, which then holds the
// text in every language. Where it cannot be stored there, the item keeps the text itself. The caller raises the item.
void SetItemComputedText(GUI_ITEM& item, EFI_STRING_ID id, std::u16string_view text);
// The same, shown at once.
void ShowComputedText(GUI_ITEM& item, EFI_STRING_ID id, std::u16string_view text);
// For an item that has its widget; these replace its properties of the same ids.
void SetItemProperties(GUI_ITEM& item, const Properties& properties);

// String packages spell a line break out as the four characters \r\n.
std::u16string BreakSpelledLines(std::u16string_view text);
