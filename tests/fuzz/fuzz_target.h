// The readers of outside bytes as the fuzzers and the replay test drive them: each target powers a machine on once,
// then hands it one input at a time.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "tests/sim/machine.h"

namespace fuzz {

using sim::Bytes;

struct Target {
    const char* name;
    sim::Boot boot;
    void (*run)(sim::Machine& machine, std::span<const uint8_t> input);
    std::vector<Bytes> (*seeds)();
};

// Registers a target at start-up.
struct Registration {
    explicit Registration(const Target& target);
};

const std::vector<Target>& Targets();
const Target* FindTarget(std::string_view name);

// An input that stands for several: parts of a 16-bit length and that many bytes, the last one cut short.
std::vector<std::span<const uint8_t>> SplitParts(std::span<const uint8_t> input);
Bytes JoinParts(const std::vector<Bytes>& parts);

// What a host program writes when given `input`.
Bytes HostOutput(const std::string& command, const Bytes& input);

}  // namespace fuzz
