// What a drive says about itself, and where it is attached.
#pragma once

#include "platform/uefi/types.h"

inline constexpr EFI_GUID EFI_DISK_INFO_IDE_INTERFACE_GUID = "5E948FE3-26D3-42B5-AF17-610287188DEC"_guid;
inline constexpr EFI_GUID EFI_DISK_INFO_AHCI_INTERFACE_GUID = "9E498932-4ABC-45AF-A34D-0247787BE7C6"_guid;
inline constexpr EFI_GUID EFI_DISK_INFO_USB_INTERFACE_GUID = "CB871572-C11A-47B5-B492-675EAFA77727"_guid;

struct EFI_DISK_INFO_PROTOCOL {
    static constexpr EFI_GUID kGuid = "D432A67F-14DC-484B-B3BB-3F0291849327"_guid;

    EFI_GUID Interface;
    EFI_STATUS (*Inquiry)(EFI_DISK_INFO_PROTOCOL* self, void* data, uint32_t* size);
    EFI_STATUS (*Identify)(EFI_DISK_INFO_PROTOCOL* self, void* data, uint32_t* size);
    EFI_STATUS (*SenseData)(EFI_DISK_INFO_PROTOCOL* self, void* data, uint32_t* size, uint8_t* count);
    EFI_STATUS (*WhichIde)(EFI_DISK_INFO_PROTOCOL* self, uint32_t* channel, uint32_t* device);
};
