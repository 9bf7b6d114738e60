// Where the POST screen gets its pictures and its version numbers.
#pragma once

#include "platform/uefi/uefi.h"

// Firmware files whose raw section is a BMP or a baseline JPEG.
inline constexpr EFI_GUID DefaultLogoFileGuid = "7BB28B99-61BB-11D5-9A5D-0090273FC14D"_guid;
inline constexpr EFI_GUID PostLogoFileGuid = "63819805-67BB-46EF-AA8D-1524A19A01E4"_guid;
inline constexpr EFI_GUID PostImageFileGuid = "88EAB212-C64F-4DE0-B83C-0DBE614EEACC"_guid;

struct OemLogoProtocol {
    static constexpr EFI_GUID kGuid = "8FE545E5-DCA9-4D52-BFCD-8F13E717015F"_guid;

    // Runs once the picture is on the screen.
    EFI_STATUS (*Shown)();
    // A BMP file that stays the provider's.
    EFI_STATUS (*GetPicture)(intptr_t* x, intptr_t* y, const uint8_t** picture);
};

// Selects a record of the form "2.17.1246.2019": major, minor, build and year.
constexpr uint32_t FIRMWARE_INFO_SETUP_VERSION = 18;

struct FirmwareVersionInfoProtocol {
    static constexpr EFI_GUID kGuid = "17843A87-5EC9-4AD4-BE5E-E9EEEA706525"_guid;

    EFI_STATUS (*GetRecord)(uint32_t selector, const char** record);
};
