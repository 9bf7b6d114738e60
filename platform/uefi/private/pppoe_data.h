// How the download client tells the platform's network stack to send IP traffic inside a PPPoE session.
#pragma once

#include <array>

#include "platform/uefi/types.h"

using MacAddress = std::array<uint8_t, 6>;

// A template for the headers of each frame.
struct QuorPppoeData {
    static constexpr EFI_GUID kGuid = "A9ED37BF-4A20-469B-86C2-B90FB6F3F7F4"_guid;

    bool active;
    MacAddress ClientAddress;
    MacAddress ServerAddress;
    uint8_t reserved;
    uint16_t etherType;  // Host byte order.
    uint8_t versionAndType;
    uint8_t code;
    uint16_t sessionId;    // Network byte order.
    uint16_t pppProtocol;  // Host byte order.
};
static_assert(sizeof(QuorPppoeData) == 22 && offsetof(QuorPppoeData, etherType) == 14);
