// Text-mode message boxes whose texts are HII strings.
#pragma once

#include "platform/uefi/private/boot_ui_services.h"
#include "platform/uefi/private/setup_services.h"

// Shows a box of a MSGBOX_TYPE_ and waits for the answer: the index of the button, 1 for Escape, or
// MSGBOX_NO_SELECTION when the box cannot be shown.
uint8_t ShowQueryBox(const MSGBOX_TEXTS& texts, uint8_t type);

// Shows a box without buttons and returns at once. After `seconds` a timer, which `event` receives when it is not null,
// takes the box down; with 0 it stays until it is drawn over.
EFI_STATUS ShowTimedBox(const MSGBOX_TEXTS& texts, size_t seconds, EFI_EVENT* event = nullptr);
