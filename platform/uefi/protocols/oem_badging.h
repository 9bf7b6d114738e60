// Extra pictures for the logo screen.
#pragma once

#include "platform/uefi/uefi.h"

// Where a picture goes. Any larger value places it at its offsets, like the first.
enum EFI_BADGING_DISPLAY_ATTRIBUTE : uint32_t {
    EfiBadgingDisplayAttributeLeftTop,
    EfiBadgingDisplayAttributeCenterTop,
    EfiBadgingDisplayAttributeRightTop,
    EfiBadgingDisplayAttributeCenterRight,
    EfiBadgingDisplayAttributeRightBottom,
    EfiBadgingDisplayAttributeCenterBottom,
    EfiBadgingDisplayAttributeLeftBottom,
    EfiBadgingDisplayAttributeCenterLeft,
    EfiBadgingDisplayAttributeCenter,
    EfiBadgingDisplayAttributeCustomized,
};

struct EFI_OEM_BADGING_PROTOCOL {
    static constexpr EFI_GUID kGuid = "170E13C0-BF1B-4218-871D-2ABDC6F887BC"_guid;

    // Advances *instance, which starts at 0. The picture is pool memory that the caller frees.
    EFI_STATUS(*GetImage)
    (EFI_OEM_BADGING_PROTOCOL* self, uint32_t* instance, uint32_t* format, uint8_t** picture, size_t* size,
     EFI_BADGING_DISPLAY_ATTRIBUTE* attribute, intptr_t* x, intptr_t* y);
};
