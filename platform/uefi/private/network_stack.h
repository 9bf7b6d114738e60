// The "NetworkStackVar" variable: whether the platform starts its network drivers.
#pragma once

#include <cstdint>

#include "platform/uefi/uefi.h"

inline constexpr EFI_GUID NetworkStackVarGuid = "D1405D16-7AFC-4695-BB12-41459D3695A2"_guid;

struct NETWORK_STACK_SETTINGS {
    static constexpr EFI_GUID kGuid = NetworkStackVarGuid;
    static constexpr char16_t kName[] = u"NetworkStackVar";

    uint8_t enabled;
    uint8_t ipv4Boot;
    uint8_t ipv6Boot;
    uint8_t reserved3[5];
};

static_assert(sizeof(NETWORK_STACK_SETTINGS) == 8);
