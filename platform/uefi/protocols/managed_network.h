// Raw Ethernet frames, shared between the users of a network interface.
#pragma once

#include "platform/uefi/protocols/network.h"

struct EFI_SIMPLE_NETWORK_MODE {
    uint32_t State;
    uint32_t HwAddressSize;
    uint32_t MediaHeaderSize;
    uint32_t MaxPacketSize;
    uint32_t NvRamSize;
    uint32_t NvRamAccessSize;
    uint32_t ReceiveFilterMask;
    uint32_t ReceiveFilterSetting;
    uint32_t MaxMCastFilterCount;
    uint32_t MCastFilterCount;
    EFI_MAC_ADDRESS MCastFilter[16];
    EFI_MAC_ADDRESS CurrentAddress;
    EFI_MAC_ADDRESS BroadcastAddress;
    EFI_MAC_ADDRESS PermanentAddress;
    uint8_t IfType;
    bool MacAddressChangeable;
    bool MultipleTxSupported;
    bool MediaPresentSupported;
    bool MediaPresent;
};
static_assert(sizeof(EFI_SIMPLE_NETWORK_MODE) == 656);

struct EFI_MANAGED_NETWORK_CONFIG_DATA {
    uint32_t ReceivedQueueTimeoutValue;
    uint32_t TransmitQueueTimeoutValue;
    uint16_t ProtocolTypeFilter;
    bool EnableUnicastReceive;
    bool EnableMulticastReceive;
    bool EnableBroadcastReceive;
    bool EnablePromiscuousReceive;
    bool FlushQueuesOnReset;
    bool EnableReceiveTimestamps;
    bool DisableBackgroundPolling;
};

// Lent to the receiver until it signals RecycleEvent.
struct EFI_MANAGED_NETWORK_RECEIVE_DATA {
    EFI_TIME Timestamp;
    EFI_EVENT RecycleEvent;
    uint32_t PacketLength;
    uint32_t HeaderLength;
    uint32_t AddressLength;
    uint32_t DataLength;
    bool BroadcastFlag;
    bool MulticastFlag;
    bool PromiscuousFlag;
    uint16_t ProtocolType;
    void* DestinationAddress;
    void* SourceAddress;
    void* MediaHeader;
    void* PacketData;
};

struct EFI_MANAGED_NETWORK_TRANSMIT_DATA {
    EFI_MAC_ADDRESS* DestinationAddress;
    EFI_MAC_ADDRESS* SourceAddress;
    uint16_t ProtocolType;
    uint32_t DataLength;
    uint16_t HeaderLength;
    uint16_t FragmentCount;
    EFI_FRAGMENT_DATA FragmentTable[1];
};

struct EFI_MANAGED_NETWORK_COMPLETION_TOKEN {
    EFI_EVENT Event;
    EFI_STATUS Status;
    union {
        EFI_MANAGED_NETWORK_RECEIVE_DATA* RxData;
        EFI_MANAGED_NETWORK_TRANSMIT_DATA* TxData;
    } Packet;
};

struct EFI_MANAGED_NETWORK_PROTOCOL {
    static constexpr EFI_GUID kGuid = "7AB33A91-ACE5-4326-B572-E7EE33D39F16"_guid;
    static constexpr EFI_GUID kServiceBindingGuid = "F36FF770-A7E1-42CF-9ED2-56F0F271F44C"_guid;
    using Self = EFI_MANAGED_NETWORK_PROTOCOL;

    EFI_STATUS (*GetModeData)(Self* self, EFI_MANAGED_NETWORK_CONFIG_DATA* config, EFI_SIMPLE_NETWORK_MODE* mode);
    EFI_STATUS (*Configure)(Self* self, const EFI_MANAGED_NETWORK_CONFIG_DATA* config);
    void* McastIpToMac;
    void* Groups;
    EFI_STATUS (*Transmit)(Self* self, EFI_MANAGED_NETWORK_COMPLETION_TOKEN* token);
    EFI_STATUS (*Receive)(Self* self, EFI_MANAGED_NETWORK_COMPLETION_TOKEN* token);
    EFI_STATUS (*Cancel)(Self* self, EFI_MANAGED_NETWORK_COMPLETION_TOKEN* token);
    EFI_STATUS (*Poll)(Self* self);
};
