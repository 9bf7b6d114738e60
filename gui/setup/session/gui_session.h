// One run of the graphical setup, from its first page until the main loop ends.
#pragma once

#include <span>

#include "platform/uefi/uefi.h"

class GUI_PAGE;

// EFI_OUT_OF_RESOURCES, with nothing shown, when there is no memory for the screen's back buffer.
EFI_STATUS RunGuiSession();

// The pages that every other may call up, built at its start: the front page, the message box, the boot-order popup,
// the password popup, the boot-menu popup, the popup list and the progress page.
std::span<GUI_PAGE* const> StandingPages();
