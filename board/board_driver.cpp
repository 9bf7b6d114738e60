// The board driver: supplies what the setup driver expects of a platform.
#include "platform/runtime/services.h"

EFI_STATUS ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) { return EFI_SUCCESS; }
