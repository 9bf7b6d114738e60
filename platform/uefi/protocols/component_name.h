// Readable names of drivers and their controllers.
#pragma once

#include "platform/uefi/types.h"

// Takes languages as "en-US".
struct EFI_COMPONENT_NAME2_PROTOCOL {
    static constexpr EFI_GUID kGuid = "6A7A5CFF-E8D9-4F70-BADA-75AB3025CE14"_guid;

    EFI_STATUS (*GetDriverName)(EFI_COMPONENT_NAME2_PROTOCOL* self, const char* language, const char16_t** name);
    EFI_STATUS(*GetControllerName)
    (EFI_COMPONENT_NAME2_PROTOCOL* self, EFI_HANDLE controller, EFI_HANDLE child, const char* language,
     const char16_t** name);
    const char* SupportedLanguages;
};

// The older form, which takes languages as "eng".
struct EFI_COMPONENT_NAME_PROTOCOL : EFI_COMPONENT_NAME2_PROTOCOL {
    static constexpr EFI_GUID kGuid = "107A772C-D5E1-11D4-9A46-0090273FC14D"_guid;
};
