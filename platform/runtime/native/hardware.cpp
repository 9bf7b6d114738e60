#include "platform/runtime/hardware.h"

#include <cstring>

namespace {

template <typename T>
volatile T& Register(uint64_t address) {
    return *reinterpret_cast<volatile T*>(address);
}

}  // namespace

uint8_t IoRead8(uint16_t port) {
    uint8_t value;
    asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

void IoWrite8(uint16_t port, uint8_t value) { asm volatile("outb %0, %1" : : "a"(value), "Nd"(port)); }

uint32_t IoRead32(uint16_t port) {
    uint32_t value;
    asm volatile("inl %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

void IoWrite32(uint16_t port, uint32_t value) { asm volatile("outl %0, %1" : : "a"(value), "Nd"(port)); }

uint64_t ReadMsr(uint32_t index) {
    uint32_t low, high;
    asm volatile("rdmsr" : "=a"(low), "=d"(high) : "c"(index));
    return uint64_t{high} << 32 | low;
}

void WriteMsr(uint32_t index, uint64_t value) {
    asm volatile("wrmsr"
                 :
                 : "c"(index), "a"(static_cast<uint32_t>(value)), "d"(static_cast<uint32_t>(value >> 32))
                 : "memory");
}

CpuIdResult CpuId(uint32_t leaf, uint32_t subLeaf) {
    CpuIdResult result;
    asm volatile("cpuid"
                 : "=a"(result.eax), "=b"(result.ebx), "=c"(result.ecx), "=d"(result.edx)
                 : "a"(leaf), "c"(subLeaf));
    return result;
}

uint8_t MmioRead8(uint64_t address) { return Register<uint8_t>(address); }
void MmioWrite8(uint64_t address, uint8_t value) { Register<uint8_t>(address) = value; }
uint16_t MmioRead16(uint64_t address) { return Register<uint16_t>(address); }
void MmioWrite16(uint64_t address, uint16_t value) { Register<uint16_t>(address) = value; }
uint32_t MmioRead32(uint64_t address) { return Register<uint32_t>(address); }
void MmioWrite32(uint64_t address, uint32_t value) { Register<uint32_t>(address) = value; }

void ReadPhysicalMemory(uint64_t address, void* destination, size_t size) {
    std::memcpy(destination, reinterpret_cast<const void*>(address), size);
}

void WritePhysicalMemory(uint64_t address, const void* source, size_t size) {
    std::memcpy(reinterpret_cast<void*>(address), source, size);
}

uint64_t ReadTsc() { return __builtin_ia32_rdtsc(); }

void HaltMachine() {
    for (;;) asm volatile("cli; hlt");
}
