// The progress box. Each call paints it once and returns; it never waits for a key.
#pragma once

#include "platform/uefi/private/boot_ui_services.h"

class GUI_PAGE;

// Empty, as the graphical setup starts; opening a box builds it again.
GUI_PAGE& BuildProgressPage();

// In the form of the boot UI services' ShowProgressBox. An update needs `key`, and leaves it as it is.
EFI_STATUS GuiShowProgressBox(uint8_t action, const char16_t* title, const char16_t* text, const char16_t* legend,
                              size_t percent, void** box, POPUP_HOT_KEY* key);

// Paints the shown page and returns, for work that keeps the main loop from running. Input is dropped, so that
// nothing else can start in the middle of that work.
void RunSinglePass();
