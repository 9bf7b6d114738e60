// The easy page's list of boot options, whose order the user changes by dragging.
#pragma once

#include "gui/setup/items/page_table.h"

Item BootPriorityList();

// From the cached "BootOrder", in place of the rows that there were and of any order that was not stored.
void BuildBootPriorityList();
// Puts a changed order into the cached "BootOrder". Entries without a row keep their places.
void StoreBootPriorityOrder();

// Lets the list have the tuning block's room, or gives that back.
void OnSwitchAllLabel();
