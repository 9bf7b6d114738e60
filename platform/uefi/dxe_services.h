// The DXE services table, as far as the loader needs it to start drivers from a volume in memory.
#pragma once

#include "platform/uefi/types.h"

struct EFI_DXE_SERVICES {
    static constexpr EFI_GUID kGuid = "05AD34BA-6F02-4214-952E-4DA0398E2BB9"_guid;

    EFI_TABLE_HEADER Hdr;
    void* AddressSpaceServices[13];
    EFI_STATUS (*Dispatch)();
    void* Schedule;
    void* Trust;
    EFI_STATUS (*ProcessFirmwareVolume)(const void* volume, size_t size, EFI_HANDLE* handle);
};
