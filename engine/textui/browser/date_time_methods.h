// Swaps the date, time and numeric controls' methods for those used while the graphical setup owns the screen.
#pragma once

// A handler of HOOK_SETUP_START.
void InstallDateTimeMethods();
