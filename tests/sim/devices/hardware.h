// What lies behind platform/runtime/hardware.h: ports, model-specific registers, CPUID and physical memory.
#pragma once

#include <functional>
#include <map>

#include "platform/runtime/hardware.h"
#include "tests/sim/component.h"

namespace sim {

class Hardware : public Component<Hardware> {
public:
    static constexpr uint64_t kTscPerNanosecond = 3;

    Hardware();

    // Registers keep what is written to them unless a hook stands in. An unknown port or leaf reads as 0; an
    // unknown MSR faults on a real processor and fails the test here.
    std::map<uint16_t, uint32_t> ports;
    std::map<uint16_t, std::function<uint32_t()>> onPortRead;
    std::map<uint16_t, std::function<void(uint32_t)>> onPortWrite;
    std::map<uint32_t, uint64_t> msrs;
    std::map<std::pair<uint32_t, uint32_t>, CpuIdResult> cpuId;  // By leaf and sub-leaf.
    void SetProcessor(std::string_view vendor, uint32_t signature, std::string_view brand);

    // Physical memory. Where nothing was put it reads as 0xFF, like an empty bus. The hooks are for registers.
    void Poke(uint64_t address, ByteSpan bytes);
    Bytes Peek(uint64_t address, size_t size) const;
    std::map<uint64_t, std::function<uint32_t()>> onMemoryRead;
    std::map<uint64_t, std::function<void(uint32_t)>> onMemoryWrite;

    // The firmware's register writes, through resets.
    struct Write {
        uint64_t address, value;
        bool operator==(const Write&) const = default;
    };
    std::vector<Write> portWrites, msrWrites, memoryWrites;

private:
    std::map<uint64_t, uint8_t> memory_;
};

}  // namespace sim
