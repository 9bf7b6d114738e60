// All that is reached without the firmware's help. The real machine defines these in native/, the simulated one
// in tests/sim.
#pragma once

#include <cstddef>
#include <cstdint>

uint8_t IoRead8(uint16_t port);
void IoWrite8(uint16_t port, uint8_t value);
uint32_t IoRead32(uint16_t port);
void IoWrite32(uint16_t port, uint32_t value);

uint64_t ReadMsr(uint32_t index);
void WriteMsr(uint32_t index, uint64_t value);

struct CpuIdResult {
    uint32_t eax, ebx, ecx, edx;
};
CpuIdResult CpuId(uint32_t leaf, uint32_t subLeaf = 0);

// Registers at physical addresses: one access of exactly that width.
uint8_t MmioRead8(uint64_t address);
void MmioWrite8(uint64_t address, uint8_t value);
uint16_t MmioRead16(uint64_t address);
void MmioWrite16(uint64_t address, uint16_t value);
uint32_t MmioRead32(uint64_t address);
void MmioWrite32(uint64_t address, uint32_t value);

// Memory at fixed physical addresses, such as the legacy region.
void ReadPhysicalMemory(uint64_t address, void* destination, size_t size);
void WritePhysicalMemory(uint64_t address, const void* source, size_t size);

uint64_t ReadTsc();

// Stops for good: for a state from which going on could damage the machine.
[[noreturn]] void HaltMachine();
