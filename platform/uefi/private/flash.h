// A firmware update file, and the interface of the flash driver that travels inside it.
#pragma once

#include "platform/uefi/types.h"

inline constexpr EFI_GUID FwImageCapsuleGuid = "4A3CA68B-7723-48FB-803D-578CC1FEC44D"_guid;
inline constexpr EFI_GUID DefaultUpdateCapsuleGuid = "0C94AB59-EBA3-55B7-A7B4-C181D287BCE1"_guid;
// "FwUpdCapGuid": when present, it replaces DefaultUpdateCapsuleGuid.
inline constexpr EFI_GUID FwUpdCapVariableGuid = "8E99C26B-2C18-44CE-9F89-1D934857CEA2"_guid;
inline constexpr EFI_GUID FlashDriverFileGuid = "97AF1D95-203C-42DE-8D6B-D13EB7E5A55A"_guid;

// The largest firmware image that the board's flash chip takes. A download that declares more cannot be an update
// for it, and is refused before any memory is set aside for it.
inline constexpr uint32_t kLargestFirmwareImage = (16 << 20) - 4096;
// An update file holds such an image behind a header whose 16-bit field tells where the image starts.
inline constexpr uint32_t kLargestUpdateFile = kLargestFirmwareImage + UINT16_MAX;

// What the caller gives the driver for every check and flash; the meaning is the driver's.
inline constexpr uint32_t kFlashOptions = 0x40101;
inline constexpr size_t kFlashMode = 16;

#pragma pack(push, 1)
struct FLASH_IMAGE_HEADER {
    EFI_GUID guid;
    uint32_t headerSize;
    uint32_t flags;
    uint32_t fileSize;
    uint16_t imageOffset;
};

struct FLASH_INFO {
    uint8_t reserved0[0x19];
    const char* versionMajor;
    const char* versionMinor;
    uint8_t reserved1[8];
    const char* buildDate;
    uint8_t reserved2[4];
    uint32_t* options;
    volatile uint32_t* remainingWork;  // Counts down while the driver flashes.
    const char* model;
    const char* errorText;  // Valid after a failed flash.
};
#pragma pack(pop)
static_assert(sizeof(FLASH_IMAGE_HEADER) == 30);
static_assert(offsetof(FLASH_INFO, versionMajor) == 0x19 && offsetof(FLASH_INFO, buildDate) == 0x31);
static_assert(offsetof(FLASH_INFO, options) == 0x3D && offsetof(FLASH_INFO, errorText) == 0x55);

struct FlashProtocol {
    static constexpr EFI_GUID kGuid = "87D4C966-0B3D-486B-8D53-E5D1C9D82E40"_guid;

    uint64_t reserved;
    FLASH_INFO* info;
    // Both take the whole update file and answer 0 for success.
    EFI_STATUS (*Flash)(const void* file, void (*progress)(), size_t mode);
    EFI_STATUS (*Check)(const void* file, void (*progress)(), size_t mode);
};
