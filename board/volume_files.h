// The names of the two drivers' files in the firmware volume. The build reads them from here.
#pragma once

#include "platform/uefi/guid.h"

inline constexpr EFI_GUID BoardDriverFileGuid = "2F0B7C66-91D4-4E3A-8B15-6AD03C9E47B2"_guid;
inline constexpr EFI_GUID SetupDriverFileGuid = "C84E1D09-5A7B-4F62-A3D8-0E97B2416F5C"_guid;
