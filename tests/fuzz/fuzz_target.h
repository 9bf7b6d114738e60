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
    // What the target needs of a machine just powered on, whatever the input, done before any input and its shortage.
    void (*prepare)(sim::Machine& machine) = nullptr;
    // False for a target that reads no outside bytes: its input has no opening byte and meets no shortage.
    bool underShortage = true;
    // The longest input worth trying, when far less than a reader's: zero leaves the fuzzers' own.
    size_t longestInput = 0;
    // Flags of the fuzzer that suit the target, before those of the command line, which may override them.
    std::vector<const char*> fuzzerFlags = {};
};

// Registers a target at start-up.
struct Registration {
    explicit Registration(const Target& target);
};

const std::vector<Target>& Targets();
const Target* FindTarget(std::string_view name);

// The largest block that any input is given. A reader must cope with being refused anyway, and larger blocks would only
// slow the runs: what a reader does with a refusal is the same at any size.
constexpr size_t kLargestBlock = size_t{16} << 20;

// Every input opens with a byte that chooses the largest block that the pool gives while the rest is read: zero leaves
// kLargestBlock, any other value n allows kSmallestShortage + (n - 1)^2 * kShortageStep bytes. So an input as small as
// a fuzzer's meets the shortage that only a far larger one would reach, and an allocation that the input sizes and that
// halts is found. A block of a kilobyte is what a board always has: the driver takes records that small as it goes.
constexpr size_t kSmallestShortage = 1024, kShortageStep = 64;
size_t LargestBlockFor(std::span<const uint8_t> input);
// The input as a target reads it, without its opening byte.
std::span<const uint8_t> ReadInput(std::span<const uint8_t> input);
// An input that a target reads as `bytes`, under no shortage beyond kLargestBlock.
Bytes Unshort(std::span<const uint8_t> bytes);
// A seed of the target as an input: unshort, for a target under a shortage.
Bytes SeedInput(const Target& target, const Bytes& seed);

// Powers the machine on as the target needs it.
void PowerOn(const Target& target, sim::Machine& machine);
// Runs one whole input on a powered machine, under its shortage. False if the machine halted.
bool RunInput(const Target& target, sim::Machine& machine, std::span<const uint8_t> input);

// An input that stands for several: parts of a 16-bit length and that many bytes, the last one cut short.
std::vector<std::span<const uint8_t>> SplitParts(std::span<const uint8_t> input);
Bytes JoinParts(const std::vector<Bytes>& parts);

// What a host program writes when given `input`.
Bytes HostOutput(const std::string& command, const Bytes& input);

}  // namespace fuzz
