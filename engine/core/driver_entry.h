// The driver's start-up and tear-down.
#pragma once

#include "platform/uefi/uefi.h"

// Carries the boot UI services, Form Browser 2 and the boot logo update protocol.
extern EFI_HANDLE gBootUiServicesHandle;

// On failure nothing of the driver stays installed, so that it can be unloaded.
EFI_STATUS SetupDriverEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* systemTable);

// Frees the working cache and the run-time tables and clears the console. Returns `status`.
EFI_STATUS CleanupSetupEngine(EFI_STATUS status);

// The boot flow's handler for the boot-menu key; the user password alone does not open the menu.
EFI_STATUS RequestBootMenu();
