// The two pages behind the front page: the boot order, and the menu that boots one entry now.
#pragma once

#include "platform/uefi/uefi.h"

class GUI_PAGE;

// Built when the graphical setup starts, and again for what has changed since when they are shown.
GUI_PAGE& BuildBootOrderPopup();
GUI_PAGE& BuildBootMenuPopup();

void ShowBootOrderPopup();
void ShowBootMenuPopup();

// Stores the order into which the rows were dragged, if any, as "BootOrder". The variable cache does not learn of it.
EFI_STATUS WritePendingBootOrder();
