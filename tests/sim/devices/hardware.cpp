/*
 * Implements the hardware access functions, such as those for ports, registers, MSRs and CPUID, on
 * top of one shared Hardware object. Port and register writes are logged first; then a callback
 * set for that exact port or address takes over, and otherwise the stored value is used. Physical
 * memory and memory-mapped registers share the same bytes.
 */
#include "tests/sim/devices/hardware.h"

#include "tests/sim/machine.h"

namespace sim {
namespace {

constexpr uint32_t kVendorLeaf = 0, kSignatureLeaf = 1;
constexpr uint32_t kExtendedLeaves = 0x80000000, kExtendedSignatureLeaf = 0x80000001, kFirstBrandLeaf = 0x80000002;
constexpr uint32_t kBrandLeaves = 3;
constexpr uint16_t kResetPort = 0xCF9;
constexpr uint32_t kResetNow = 0x04;

// Port and register helpers must get the board here and not from Hardware::Get(), so that each
// access also calls Spin.
Hardware& Board() {
    Processor::Get().Spin();
    return Hardware::Get();
}

uint32_t ReadPort(uint16_t port) {
    Hardware& board = Board();
    return board.onPortRead.contains(port) ? board.onPortRead[port]() : board.ports[port];
}

void WritePort(uint16_t port, uint32_t value) {
    Hardware& board = Board();
    board.portWrites.push_back({port, value});
    // The callback replaces all that follows: neither the reset nor the stored value happens then.
    if (board.onPortWrite.contains(port)) return board.onPortWrite[port](value);
    // Only this bit resets: writing 0x06 does, writing 0x02 is just stored.
    if (port == kResetPort && (value & kResetNow)) Machine::Get().ResetFromInside(EfiResetCold);
    board.ports[port] = value;
}

uint32_t ReadRegister(uint64_t address, size_t size) {
    Hardware& board = Board();
    // Matches the first address alone, so a callback at 0x1000 does not see a read at 0x1002.
    if (board.onMemoryRead.contains(address)) return board.onMemoryRead[address]();
    return ByteReader(board.Peek(address, size)).Uint(size);
}

void WriteRegister(uint64_t address, size_t size, uint32_t value) {
    Hardware& board = Board();
    board.memoryWrites.push_back({address, value});
    if (board.onMemoryWrite.contains(address)) return board.onMemoryWrite[address](value);
    board.Poke(address, BytesOf(value).first(size));
}

// Returns a reference, so reads and writes share the check for a missing MSR.
uint64_t& Msr(uint32_t index) {
    if (!Hardware::Get().msrs.contains(index))
        Violation(Printf("access to MSR 0x%X, which this processor lacks", index));
    return Hardware::Get().msrs[index];
}

}  // namespace

Hardware::Hardware() { SetProcessor("SimulatedCpu", 0x00060FB1, "Simulated Processor"); }

void Hardware::SetProcessor(std::string_view vendor, uint32_t signature, std::string_view brand) {
    Bytes text = ToBytes(vendor);
    text.resize(3 * sizeof(uint32_t));
    ByteReader name(text);
    // CPUID spreads the vendor over EBX, EDX and ECX in that order, so the second word goes to
    // edx: "Simu", "late", "dCpu". Longer names are cut to 12 bytes.
    const uint32_t first = name.U32(), second = name.U32(), third = name.U32();
    cpuId[{kVendorLeaf, 0}] = {.eax = kSignatureLeaf, .ebx = first, .ecx = third, .edx = second};
    cpuId[{kSignatureLeaf, 0}].eax = cpuId[{kExtendedSignatureLeaf, 0}].eax = signature;
    // The highest extended leaf: 0x80000002 + 3 - 1 = 0x80000004.
    cpuId[{kExtendedLeaves, 0}].eax = kFirstBrandLeaf + kBrandLeaves - 1;

    text = ToBytes(brand);
    text.resize(kBrandLeaves * sizeof(CpuIdResult));
    ByteReader words(text);
    for (uint32_t i = 0; i < kBrandLeaves; ++i) cpuId[{kFirstBrandLeaf + i, 0}] = words.Read<CpuIdResult>();
}

void Hardware::Poke(uint64_t address, ByteSpan bytes) {
    for (const uint8_t byte : bytes) memory_[address++] = byte;
}

Bytes Hardware::Peek(uint64_t address, size_t size) const {
    // Bytes never stored read as 0xFF. With only 0x1001 set to 5, four bytes from 0x1000 are FF 05
    // FF FF.
    Bytes bytes(size, 0xFF);
    for (auto at = memory_.lower_bound(address); at != memory_.end() && at->first < address + size; ++at) {
        bytes[at->first - address] = at->second;
    }
    return bytes;
}

}  // namespace sim

uint8_t IoRead8(uint16_t port) { return sim::ReadPort(port); }
uint32_t IoRead32(uint16_t port) { return sim::ReadPort(port); }
void IoWrite8(uint16_t port, uint8_t value) { sim::WritePort(port, value); }
void IoWrite32(uint16_t port, uint32_t value) { sim::WritePort(port, value); }

uint64_t ReadMsr(uint32_t index) { return sim::Msr(index); }
void WriteMsr(uint32_t index, uint64_t value) {
    // Logged before the check, so a write to a missing MSR is recorded too.
    sim::Hardware::Get().msrWrites.push_back({index, value});
    sim::Msr(index) = value;
}

CpuIdResult CpuId(uint32_t leaf, uint32_t subLeaf) { return sim::Hardware::Get().cpuId[{leaf, subLeaf}]; }

uint8_t MmioRead8(uint64_t address) { return sim::ReadRegister(address, sizeof(uint8_t)); }
uint16_t MmioRead16(uint64_t address) { return sim::ReadRegister(address, sizeof(uint16_t)); }
uint32_t MmioRead32(uint64_t address) { return sim::ReadRegister(address, sizeof(uint32_t)); }
void MmioWrite8(uint64_t address, uint8_t value) { sim::WriteRegister(address, sizeof value, value); }
void MmioWrite16(uint64_t address, uint16_t value) { sim::WriteRegister(address, sizeof value, value); }
void MmioWrite32(uint64_t address, uint32_t value) { sim::WriteRegister(address, sizeof value, value); }

// Goes straight to the stored bytes, without callbacks or Spin; the write below is not logged
// either.
void ReadPhysicalMemory(uint64_t address, void* destination, size_t size) {
    std::ranges::copy(sim::Hardware::Get().Peek(address, size), static_cast<uint8_t*>(destination));
}
void WritePhysicalMemory(uint64_t address, const void* source, size_t size) {
    sim::Hardware::Get().Poke(address, {static_cast<const uint8_t*>(source), size});
}

uint64_t ReadTsc() {
    sim::Processor::Get().Spin();
    // Derived from the simulated clock, so the counter and the time always agree.
    return sim::Processor::Get().Now().count() * sim::Hardware::kTscPerNanosecond;
}

void HaltMachine() { sim::Machine::Get().HaltFromInside(); }
