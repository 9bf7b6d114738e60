// Handles, times and the table header: what every UEFI declaration builds on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/uefi/guid.h"
#include "platform/uefi/status.h"

using EFI_HANDLE = void*;
using EFI_EVENT = void*;
using EFI_TPL = size_t;
using EFI_LBA = uint64_t;
using EFI_PHYSICAL_ADDRESS = uint64_t;

struct EFI_TABLE_HEADER {
    uint64_t Signature;
    uint32_t Revision;
    uint32_t HeaderSize;
    uint32_t CRC32;
    uint32_t Reserved;
};

struct EFI_TIME {
    uint16_t Year;
    uint8_t Month;
    uint8_t Day;
    uint8_t Hour;
    uint8_t Minute;
    uint8_t Second;
    uint8_t Pad1;
    uint32_t Nanosecond;
    int16_t TimeZone;
    uint8_t Daylight;
    uint8_t Pad2;
};
static_assert(sizeof(EFI_TIME) == 16);

inline constexpr int16_t EFI_UNSPECIFIED_TIMEZONE = 0x07FF;

struct EFI_TIME_CAPABILITIES {
    uint32_t Resolution;
    uint32_t Accuracy;
    bool SetsToZero;
};

struct EFI_IPv4_ADDRESS {
    uint8_t Addr[4];

    friend constexpr bool operator==(const EFI_IPv4_ADDRESS&, const EFI_IPv4_ADDRESS&) = default;
};

struct EFI_MAC_ADDRESS {
    uint8_t Addr[32];
};
