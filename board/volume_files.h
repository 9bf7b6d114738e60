// The names of the board's own files in the firmware volume. The build reads them from here.
#pragma once

#include "platform/uefi/guid.h"

inline constexpr EFI_GUID BoardDriverFileGuid = "2F0B7C66-91D4-4E3A-8B15-6AD03C9E47B2"_guid;
inline constexpr EFI_GUID SetupDriverFileGuid = "C84E1D09-5A7B-4F62-A3D8-0E97B2416F5C"_guid;
inline constexpr EFI_GUID ConsoleFontFileGuid = "59BC4638-545D-49FC-8C0F-8E6EB8DBE24C"_guid;
