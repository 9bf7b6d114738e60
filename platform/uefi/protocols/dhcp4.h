// The DHCP client. The lease belongs to the interface and outlives the instance that obtained it.
#pragma once

#include "platform/uefi/protocols/network.h"

enum EFI_DHCP4_STATE : uint32_t { Dhcp4Stopped, Dhcp4Init, Dhcp4Selecting, Dhcp4Requesting, Dhcp4Bound };

struct EFI_DHCP4_CONFIG_DATA {
    uint32_t DiscoverTryCount;
    uint32_t* DiscoverTimeout;
    uint32_t RequestTryCount;
    uint32_t* RequestTimeout;
    EFI_IPv4_ADDRESS ClientAddress;
    void* Dhcp4Callback;
    void* CallbackContext;
    uint32_t OptionCount;
    const uint8_t* const* OptionList;  // Each option is its code, its length and its data.
};

struct EFI_DHCP4_MODE_DATA {
    EFI_DHCP4_STATE State;
    EFI_DHCP4_CONFIG_DATA ConfigData;
    EFI_IPv4_ADDRESS ClientAddress;
    EFI_MAC_ADDRESS ClientMacAddress;
    EFI_IPv4_ADDRESS ServerAddress;
    EFI_IPv4_ADDRESS RouterAddress;
    EFI_IPv4_ADDRESS SubnetMask;
    uint32_t LeaseTime;
    void* ReplyPacket;
};
static_assert(sizeof(EFI_DHCP4_MODE_DATA) == 144);

struct EFI_DHCP4_PROTOCOL {
    static constexpr EFI_GUID kGuid = "8A219718-4EF5-4761-91C8-C0F04BDA9E56"_guid;
    static constexpr EFI_GUID kServiceBindingGuid = "9D9A39D8-BD42-4A73-A4D5-8EE94BE11380"_guid;

    EFI_STATUS (*GetModeData)(EFI_DHCP4_PROTOCOL* self, EFI_DHCP4_MODE_DATA* mode);
    EFI_STATUS (*Configure)(EFI_DHCP4_PROTOCOL* self, const EFI_DHCP4_CONFIG_DATA* config);
    EFI_STATUS (*Start)(EFI_DHCP4_PROTOCOL* self, EFI_EVENT completion);
    void* RenewRebind;
    void* Release;
    EFI_STATUS (*Stop)(EFI_DHCP4_PROTOCOL* self);
    void* Build;
    void* TransmitReceive;
    void* Parse;
};
