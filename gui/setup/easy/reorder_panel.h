// A column or row whose children the user drags into another order. Each child is known by its tag.
#pragma once

#include "gui/setup/items/page_table.h"

// A column, unless its properties say otherwise. After a drag its children stand in the new order, also in the item
// tree.
Item ReorderPanel();

// Shows the children that were appended; the panel takes their order as the one that needs no storing.
void FinishReorderPanel(GUI_ITEM& panel);

std::vector<uint16_t> PanelOrder(const GUI_ITEM& panel);
bool HasChangedOrder(const GUI_ITEM& panel);
// The order, once, after a drag has changed it.
std::optional<std::vector<uint16_t>> TakeChangedOrder(GUI_ITEM& panel);
