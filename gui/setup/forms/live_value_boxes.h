// On the tuning forms, the boxes between a question's prompt and its value that show what is in force.
#pragma once

#include "gui/setup/items/item_tree.h"

// For a row that holds its prompt and nothing else yet. Does nothing for a question without live values.
void AppendLiveValueBoxes(GUI_ITEM& row);
