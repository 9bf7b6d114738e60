// The page on which the favourites are collected: a tree of all settings beside the list of shortcuts.
#pragma once

#include "gui/setup/items/page_table.h"

void OpenPinsetFromTopBar();
// The advanced mode's link to the page.
Item PinsetLink();
// The same, from the advanced mode only.
void PinsetHotKey();
