// The favourites: shortcuts to questions, collected from a tree of all settings.
#pragma once

void OpenPinsetFromTopBar();
// The same, from the advanced mode only.
void PinsetHotKey();
