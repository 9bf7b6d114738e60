// The flash driver as it travels inside a firmware image.
#include "board/flash/flash_driver.h"
#include "platform/runtime/services.h"

EFI_STATUS ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) { return InstallFlashDriver(); }
