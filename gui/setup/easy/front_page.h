// The front page, from which setup, the shell and the two boot popups are reached.
#pragma once

#include "platform/uefi/uefi.h"

// Makes it the current page.
void ShowFrontPage();

void ShowBootOrderPopup();
void ShowBootMenuPopup();

// Stores the order that the boot-order popup prepared, if any, as "BootOrder".
EFI_STATUS WritePendingBootOrder();
