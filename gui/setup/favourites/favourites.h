// The page on which the favourites are collected: a tree of all settings beside the list of shortcuts.
#pragma once

void OpenPinsetFromTopBar();
// The same, from the advanced mode only.
void PinsetHotKey();
