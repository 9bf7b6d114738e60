// The board driver: supplies what the setup driver expects of a platform.
#include "board/forms/forms.h"
#include "platform/runtime/services.h"

EFI_STATUS ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) { return InstallForms(); }
