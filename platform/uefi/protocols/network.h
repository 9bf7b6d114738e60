// What the network protocols share: service bindings, fragments and routes.
#pragma once

#include "platform/uefi/types.h"

// Makes instances of a network protocol. It is installed under that protocol's kServiceBindingGuid.
struct EFI_SERVICE_BINDING_PROTOCOL {
    EFI_STATUS (*CreateChild)(EFI_SERVICE_BINDING_PROTOCOL* self, EFI_HANDLE* child);
    EFI_STATUS (*DestroyChild)(EFI_SERVICE_BINDING_PROTOCOL* self, EFI_HANDLE child);
};

struct EFI_FRAGMENT_DATA {
    uint32_t FragmentLength;
    void* FragmentBuffer;
};

struct EFI_IP4_ROUTE_TABLE {
    EFI_IPv4_ADDRESS SubnetAddress;
    EFI_IPv4_ADDRESS SubnetMask;
    EFI_IPv4_ADDRESS GatewayAddress;
};
