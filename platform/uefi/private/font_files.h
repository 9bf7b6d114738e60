// The firmware files that hold the fonts of the graphical setup, in the order in which they are loaded.
#pragma once

#include "platform/uefi/guid.h"

inline constexpr EFI_GUID RegularFontFileGuid = "10131007-9EDD-469F-A07A-6D875C1FF85F"_guid;
inline constexpr EFI_GUID EastAsianFontFileGuid = "5C617E2E-B148-41C2-A6BA-886BC6A09420"_guid;
inline constexpr EFI_GUID HeadingFontFileGuid = "F1D5B606-ABF8-4DD1-93F3-165EFB07C8A1"_guid;
