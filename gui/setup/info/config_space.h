// The PCI Express configuration window. Only the processors and platform kinds that the driver knows have it here:
// ask for those first.
#pragma once

#include <cstdint>

struct PCI_FUNCTION {
    uint8_t device;
    uint8_t function;

    bool operator==(const PCI_FUNCTION&) const = default;
};

// The physical address of a register of a function on bus 0.
constexpr uint64_t ConfigAddress(PCI_FUNCTION target, uint32_t offset) {
    constexpr uint64_t kWindow = 0xF8000000;
    return kWindow + (uint64_t{target.device} << 15) + (uint64_t{target.function} << 12) + offset;
}
