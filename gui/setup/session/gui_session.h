// One run of the graphical setup, from its first page until the main loop ends.
#pragma once

#include "platform/uefi/uefi.h"

// EFI_OUT_OF_RESOURCES, with nothing shown, when there is no memory for the screen's back buffer.
EFI_STATUS RunGuiSession();
