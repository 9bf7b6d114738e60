// Starts the engine for the setup pages, and stops it again.
#pragma once

#include "platform/uefi/private/setup_variable.h"

// The board asks for pages without the brand's logo.
extern bool gHideLogo;

// Reads the forms and the settings, unless that was done in this run of the graphical setup, and shows the first page.
// On an error nothing of the engine's run-time state is left, and setup cannot be shown.
[[nodiscard]] EFI_STATUS StartSetupPages();
// Frees the engine's tables, if they were built.
void StopSetupPages();

// The working copy of "Setup"; null while there is none. It moves when a form set arrives, so do not keep it.
SETUP_DATA* CachedSetupData();
