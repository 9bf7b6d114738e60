// How the chipset is attached to the processor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/uefi/uefi.h"

struct SYSTEM_TOPOLOGY {
    static constexpr uint8_t kNoRootPort = 0xFF;

    uint8_t reserved[29];
    uint8_t chipsetRootPort;  // The root port behind which the chipset's SATA ports lie.
};

struct SystemInfoProtocol {
    static constexpr EFI_GUID kGuid = "DB4A79AC-5BBB-4625-A69E-FEBF9D6D95EB"_guid;

    uint8_t reserved[24];
    const SYSTEM_TOPOLOGY* topology;
};
static_assert(offsetof(SystemInfoProtocol, topology) == 24);
