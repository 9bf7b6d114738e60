// Templates: special controls that stand for a list, such as the boot order, and get a row for each of its entries.
#pragma once

#include "engine/core/setup_records.h"
#include "gui/setup/items/item_tree.h"

bool IsSpecialTemplate(const CONTROL_INFO& control);
// Whether the rows made from a template stay right while other form sets change: they own their copies, and list
// nothing that comes from form sets and lead to no page.
bool OutlivesFormSetChanges(const CONTROL_INFO& templateControl);

// Appends the rows. Each owns a copy of the control whose condition compares with the number of its entry.
void ExpandSpecialControl(GUI_ITEM& list, const CONTROL_INFO& control);

// Page indexes do not outlive a run of the graphical setup.
void ForgetDynamicPagesParent();

// The prompt with its first numeric directive ("%d", "%02x", ...) replaced by the number, and all else left as it is.
std::u16string NumberPrompt(std::u16string_view prompt, uint32_t number);
