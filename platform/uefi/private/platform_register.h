// Reads the platform's own configuration registers.
#pragma once

#include "platform/uefi/uefi.h"

// The platform kind in the low nibble, and a flag in the top bit.
constexpr uint32_t PLATFORM_REGISTER_KIND = 0x83B0;

struct PlatformRegisterProtocol {
    static constexpr EFI_GUID kGuid = "5B0E7C42-9D16-4A83-B7F1-3C68A2D49E05"_guid;

    void* reserved;
    EFI_STATUS (*Read)(PlatformRegisterProtocol* self, uint32_t address, uint8_t* value);
};
