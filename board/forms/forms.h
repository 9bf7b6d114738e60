// The board's setup forms: their packages, their variables and their callbacks.
#pragma once

#include "platform/uefi/uefi.h"

// Must run before the setup driver starts, which reads the variables at once.
EFI_STATUS InstallForms();
