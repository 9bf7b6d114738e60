// Unpacks a GUID-defined section. It is installed under the GUID of the sections that it understands.
#pragma once

#include "platform/uefi/types.h"

struct EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL {
    // The output is pool memory that the caller frees.
    EFI_STATUS(*ExtractSection)
    (const EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL* self, const void* section, void** output, size_t* outputSize,
     uint32_t* authenticationStatus);
};
