// IPv4, and the two generations of the protocol that holds an interface's addresses.
#pragma once

#include "platform/uefi/protocols/network.h"

// An instance is only ever held here, never called.
struct EFI_IP4_PROTOCOL {
    static constexpr EFI_GUID kGuid = "41D94CD2-35B6-455A-8258-D4E51334AADD"_guid;
    static constexpr EFI_GUID kServiceBindingGuid = "C51711E7-B4BF-404A-BFB8-0A048EF1FFE4"_guid;

    void* Members[8];
};

struct EFI_IP4_IPCONFIG_DATA {
    EFI_IPv4_ADDRESS StationAddress;
    EFI_IPv4_ADDRESS SubnetMask;
    uint32_t RouteTableSize;
    EFI_IP4_ROUTE_TABLE* RouteTable;
};

struct EFI_IP4_CONFIG_PROTOCOL {
    static constexpr EFI_GUID kGuid = "3B95AA31-3793-434B-8667-C8070892E05E"_guid;

    EFI_STATUS (*Start)(EFI_IP4_CONFIG_PROTOCOL* self, EFI_EVENT done, EFI_EVENT reconfigured);
    EFI_STATUS (*Stop)(EFI_IP4_CONFIG_PROTOCOL* self);
    // The route table follows the record in the same buffer.
    EFI_STATUS (*GetData)(EFI_IP4_CONFIG_PROTOCOL* self, size_t* size, EFI_IP4_IPCONFIG_DATA* data);
};

enum EFI_IP4_CONFIG2_DATA_TYPE : uint32_t { Ip4Config2DataTypeInterfaceInfo, Ip4Config2DataTypePolicy };
enum EFI_IP4_CONFIG2_POLICY : uint32_t { Ip4Config2PolicyStatic, Ip4Config2PolicyDhcp };

struct EFI_IP4_CONFIG2_INTERFACE_INFO {
    char16_t Name[32];
    uint8_t IfType;
    uint32_t HwAddressSize;
    EFI_MAC_ADDRESS HwAddress;
    EFI_IPv4_ADDRESS StationAddress;
    EFI_IPv4_ADDRESS SubnetMask;
    uint32_t RouteTableSize;
    EFI_IP4_ROUTE_TABLE* RouteTable;
};

struct EFI_IP4_CONFIG2_PROTOCOL {
    static constexpr EFI_GUID kGuid = "5B446ED1-E30B-4FAA-871A-3654ECA36080"_guid;
    using Self = EFI_IP4_CONFIG2_PROTOCOL;

    EFI_STATUS (*SetData)(Self* self, EFI_IP4_CONFIG2_DATA_TYPE type, size_t size, const void* data);
    EFI_STATUS (*GetData)(Self* self, EFI_IP4_CONFIG2_DATA_TYPE type, size_t* size, void* data);
    EFI_STATUS (*RegisterDataNotify)(Self* self, EFI_IP4_CONFIG2_DATA_TYPE type, EFI_EVENT event);
    EFI_STATUS (*UnregisterDataNotify)(Self* self, EFI_IP4_CONFIG2_DATA_TYPE type, EFI_EVENT event);
};
