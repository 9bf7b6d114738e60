// The entry of a PE32+ image.
#include "platform/runtime/services.h"

using Constructor = void (*)();

// Laid out by the linker: a marker, the constructors from last to first, and null.
extern "C" Constructor __CTOR_LIST__[];

extern "C" EFI_STATUS ImageEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* systemTable) {
    KeepSystemTable(image, systemTable);
    size_t count = 0;
    while (__CTOR_LIST__[count + 1]) ++count;
    for (; count > 0; --count) __CTOR_LIST__[count]();
    return ImageMain(image, systemTable);
}
