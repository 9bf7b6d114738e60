// Connections over IPv4. Ports are in host byte order, times in seconds.
#pragma once

#include "platform/uefi/protocols/network.h"

struct EFI_TCP4_ACCESS_POINT {
    bool UseDefaultAddress;
    EFI_IPv4_ADDRESS StationAddress;
    EFI_IPv4_ADDRESS SubnetMask;
    uint16_t StationPort;
    EFI_IPv4_ADDRESS RemoteAddress;
    uint16_t RemotePort;
    bool ActiveFlag;
};

struct EFI_TCP4_OPTION {
    uint32_t ReceiveBufferSize;
    uint32_t SendBufferSize;
    uint32_t MaxSynBackLog;
    uint32_t ConnectionTimeout;
    uint32_t DataRetries;
    uint32_t FinTimeout;
    uint32_t TimeWaitTimeout;
    uint32_t KeepAliveProbes;
    uint32_t KeepAliveTime;
    uint32_t KeepAliveInterval;
    bool EnableNagle;
    bool EnableTimeStamp;
    bool EnableWindowScaling;
    bool EnableSelectiveAck;
    bool EnablePathMtuDiscovery;
};

struct EFI_TCP4_CONFIG_DATA {
    uint8_t TypeOfService;
    uint8_t TimeToLive;
    EFI_TCP4_ACCESS_POINT AccessPoint;
    const EFI_TCP4_OPTION* ControlOption;
};
static_assert(sizeof(EFI_TCP4_CONFIG_DATA) == 32);

struct EFI_TCP4_COMPLETION_TOKEN {
    EFI_EVENT Event;
    EFI_STATUS Status;
};

struct EFI_TCP4_CONNECTION_TOKEN {
    EFI_TCP4_COMPLETION_TOKEN CompletionToken;
};

struct EFI_TCP4_CLOSE_TOKEN {
    EFI_TCP4_COMPLETION_TOKEN CompletionToken;
    bool AbortOnClose;
};

// The caller gives the room in both lengths, and finds in them what arrived.
struct EFI_TCP4_RECEIVE_DATA {
    bool UrgentFlag;
    uint32_t DataLength;
    uint32_t FragmentCount;
    EFI_FRAGMENT_DATA FragmentTable[1];
};

struct EFI_TCP4_TRANSMIT_DATA {
    bool Push;
    bool Urgent;
    uint32_t DataLength;
    uint32_t FragmentCount;
    EFI_FRAGMENT_DATA FragmentTable[1];
};

struct EFI_TCP4_IO_TOKEN {
    EFI_TCP4_COMPLETION_TOKEN CompletionToken;
    union {
        EFI_TCP4_RECEIVE_DATA* RxData;
        EFI_TCP4_TRANSMIT_DATA* TxData;
    } Packet;
};

struct EFI_TCP4_PROTOCOL {
    static constexpr EFI_GUID kGuid = "65530BC7-A359-410F-B010-5AADC7EC2B62"_guid;
    static constexpr EFI_GUID kServiceBindingGuid = "00720665-67EB-4A99-BAF7-D3C33A1C7CC9"_guid;
    using Self = EFI_TCP4_PROTOCOL;

    void* GetModeData;
    // Null resets the connection and aborts every pending token.
    EFI_STATUS (*Configure)(Self* self, const EFI_TCP4_CONFIG_DATA* config);
    EFI_STATUS(*Routes)
    (Self* self, bool remove, const EFI_IPv4_ADDRESS* subnet, const EFI_IPv4_ADDRESS* mask,
     const EFI_IPv4_ADDRESS* gateway);
    EFI_STATUS (*Connect)(Self* self, EFI_TCP4_CONNECTION_TOKEN* token);
    void* Accept;
    EFI_STATUS (*Transmit)(Self* self, EFI_TCP4_IO_TOKEN* token);
    EFI_STATUS (*Receive)(Self* self, EFI_TCP4_IO_TOKEN* token);
    EFI_STATUS (*Close)(Self* self, EFI_TCP4_CLOSE_TOKEN* token);
    void* Cancel;
    EFI_STATUS (*Poll)(Self* self);
};
