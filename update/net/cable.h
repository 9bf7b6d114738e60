// A wired connection with automatic addresses: obtains a DHCP lease through the platform's driver.
#pragma once

#include "platform/uefi/protocols/ip4.h"

struct QuorCableProtocol {
    static constexpr EFI_GUID kGuid = "AD5308BB-8507-4A42-A917-45370EDBCFFB"_guid;

    EFI_HANDLE ImageHandle;
    // The caller frees the handles.
    EFI_STATUS (*DeviceHandle)(QuorCableProtocol* self, size_t* count, EFI_HANDLE** handles);
    // Gives up after about ten seconds. On success the caller owns lease->RouteTable, which is pool memory.
    EFI_STATUS (*Start)(QuorCableProtocol* self, EFI_HANDLE device, EFI_IP4_IPCONFIG_DATA* lease);
    // Does nothing: the lease stays with the platform.
    EFI_STATUS (*Stop)(QuorCableProtocol* self);
};

extern QuorCableProtocol gCableProtocol;
