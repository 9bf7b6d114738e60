// The PCI identities of the board's own SATA controllers.
#pragma once

#include <algorithm>
#include <cstdint>

// The device id in the upper half, the vendor id in the lower.
inline constexpr uint32_t kChipsetSataIds[] = {0x43B51022, 0x43B61022, 0x43B71022, 0x43B81022, 0x43C81022};
// The chipset's controller in RAID mode, in which its channels no longer stand for ports.
inline constexpr uint32_t kChipsetRaidIds = 0x43BD1022;
inline constexpr uint32_t kProcessorSataDevices[] = {0x7901, 0x7904};

constexpr bool IsChipsetStorageFunction(size_t device, size_t function) { return device == 0 && function == 1; }

constexpr bool IsChipsetSata(size_t device, size_t function, uint32_t ids) {
    return IsChipsetStorageFunction(device, function) && std::ranges::count(kChipsetSataIds, ids) != 0;
}
