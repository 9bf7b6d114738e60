// Makes the virtual machine's own firmware look like a board that was built for the setup driver.
#pragma once

// Sends status codes and debug texts to the emulator's debug console.
void InstallDebugLog();

// The host firmware locks some global variables and rewrites others at every start. While boot services run, ours
// stand in for them.
void ShadowGlobalVariables();

// Drops the options and hot keys that lead to the host firmware's own menu.
void RemoveHostBootOptions();

// Hides the 1024 x 600 mode, which setup would take for its own, and selects the 100 x 31 text mode.
void PrepareScreen();
