// The Config Access protocol of the board's forms.
#pragma once

#include "platform/uefi/uefi.h"

// Creates the handle that owns the forms.
EFI_STATUS InstallConfigAccess(EFI_HANDLE* driver);
