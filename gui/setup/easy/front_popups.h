// The two pages behind the front page: the boot order, and the menu that boots one entry now.
#pragma once

#include "platform/uefi/uefi.h"

void ShowBootOrderPopup();
void ShowBootMenuPopup();

// Stores the order into which the rows were dragged, if any, as "BootOrder". The variable cache does not learn of it.
EFI_STATUS WritePendingBootOrder();
