// The board's flash driver. The board driver installs one for the running firmware; every update file brings its own.
#pragma once

#include "platform/uefi/private/flash.h"

// What this board puts after the common header of an update file. The firmware volume follows at imageOffset.
#pragma pack(push, 1)
struct UpdateFileHeader {
    FLASH_IMAGE_HEADER common;
    uint16_t reserved;
    uint32_t crc;  // Of everything after it, to the end of the file.
    char model[32];
};
#pragma pack(pop)
static_assert(sizeof(UpdateFileHeader) == 68);

// Tells a flash driver, which may have been built for another board, what it runs on.
struct BoardIdentityProtocol {
    static constexpr EFI_GUID kGuid = "D9175C3E-62AF-4B08-97E1-4C80F5A3B26D"_guid;

    const char* model;
};

void InstallBoardIdentity();
EFI_STATUS InstallFlashDriver();
