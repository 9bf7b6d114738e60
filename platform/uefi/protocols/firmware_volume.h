// Reads the files and sections of a firmware volume.
#pragma once

#include "platform/uefi/firmware_file.h"

struct EFI_FIRMWARE_VOLUME2_PROTOCOL {
    static constexpr EFI_GUID kGuid = "220E73B6-6BDB-4413-8405-B974B108619A"_guid;

    void* GetVolumeAttributes;
    void* SetVolumeAttributes;
    // Both readers allocate from the pool when *buffer is null.
    EFI_STATUS(*ReadFile)
    (const EFI_FIRMWARE_VOLUME2_PROTOCOL* self, const EFI_GUID* name, void** buffer, size_t* size,
     EFI_FV_FILETYPE* type, uint32_t* attributes, uint32_t* authenticationStatus);
    EFI_STATUS(*ReadSection)
    (const EFI_FIRMWARE_VOLUME2_PROTOCOL* self, const EFI_GUID* name, EFI_SECTION_TYPE type, size_t instance,
     void** buffer, size_t* size, uint32_t* authenticationStatus);
    void* WriteFile;
    EFI_STATUS(*GetNextFile)
    (const EFI_FIRMWARE_VOLUME2_PROTOCOL* self, void* key, EFI_FV_FILETYPE* type, EFI_GUID* name, uint32_t* attributes,
     size_t* size);
    uint32_t KeySize;
    EFI_HANDLE ParentHandle;
    void* GetInfo;
    void* SetInfo;
};

struct EFI_FIRMWARE_VOLUME_BLOCK_PROTOCOL {
    static constexpr EFI_GUID kGuid = "8F644FA9-E850-4DB1-9CE2-0B44698E8DA4"_guid;

    void* GetAttributes;
    void* SetAttributes;
    EFI_STATUS (*GetPhysicalAddress)(const EFI_FIRMWARE_VOLUME_BLOCK_PROTOCOL* self, EFI_PHYSICAL_ADDRESS* address);
    void* GetBlockSize;
    void* Read;
    void* Write;
    void* EraseBlocks;
    EFI_HANDLE ParentHandle;
};
