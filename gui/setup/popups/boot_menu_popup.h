// The two boot menus: the one that F8 asks for during POST, and the one inside setup.
#pragma once

#include <cstddef>

// Boots the choice, and the other enabled entries after it; returns for "Enter Setup" or when none of them boots.
void ShowGuiBootMenu();

void OpenBootMenuPage();

// Starts one entry and, should it return, shows the current page again.
void BootEntryFromSetup(size_t entryIndex);
