#include "engine/core/driver_entry.h"
#include "platform/runtime/services.h"

EFI_STATUS ImageMain(EFI_HANDLE image, EFI_SYSTEM_TABLE* systemTable) { return SetupDriverEntry(image, systemTable); }
