// The entry of an image on the simulated machine, where the host's loader has already run the constructors.
#include "platform/runtime/services.h"

extern "C" EFI_STATUS ImageEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* systemTable) {
    KeepSystemTable(image, systemTable);
    return ImageMain(image, systemTable);
}
