/*
 * Keeps the list of fuzz targets and carries inputs through them on a simulated machine.
 * Registration objects fill the list at start-up, and a caller then finds its target by name.
 * PowerOn comes first; after that each RunInput is followed by ForgetRecords, so that one machine
 * can serve many inputs. The other functions build inputs and take them apart.
 */
#include "tests/fuzz/fuzz_target.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/runtime/byte_reader.h"

namespace fuzz {

namespace {

// A local static is built at its first use, so Registration objects in other source files can add
// to it in whatever order their initializers run.
std::vector<Target>& Registry() {
    static std::vector<Target> targets;
    return targets;
}

}  // namespace

Registration::Registration(const Target& target) { Registry().push_back(target); }

const std::vector<Target>& Targets() { return Registry(); }

const Target* FindTarget(std::string_view name) {
    for (const Target& target : Registry()) {
        if (name == target.name) return &target;
    }
    return nullptr;
}

size_t LargestBlockFor(std::span<const uint8_t> input) {
    const size_t choice = input.empty() ? 0 : input[0];
    // Choice 1 allows 1024 bytes, 2 allows 1088 and 255 allows 1024 + 254 * 254 * 64 = 4130048. An
    // empty input counts as 0 and gets kLargestBlock.
    return choice == 0 ? kLargestBlock : kSmallestShortage + (choice - 1) * (choice - 1) * kShortageStep;
}

std::span<const uint8_t> ReadInput(std::span<const uint8_t> input) { return input.empty() ? input : input.subspan(1); }

Bytes Unshort(std::span<const uint8_t> bytes) {
    Bytes input{0};
    input.insert(input.end(), bytes.begin(), bytes.end());
    return input;
}

Bytes SeedInput(const Target& target, const Bytes& seed) { return target.underShortage ? Unshort(seed) : seed; }

void PowerOn(const Target& target, sim::Machine& machine) {
    machine.PowerOn(target.boot);
    if (target.prepare) target.prepare(machine);
}

bool RunInput(const Target& target, sim::Machine& machine, std::span<const uint8_t> input) {
    if (!target.underShortage) {
        target.run(machine, input);
        return !machine.IsHalted();
    }
    machine.pool.FailLargerThan(LargestBlockFor(input));
    target.run(machine, ReadInput(input));
    // The shortage ends with the input, so that work between inputs does not meet it.
    machine.pool.FailLargerThan(kLargestBlock);
    return !machine.IsHalted();
}

void ForgetRecords(sim::Machine& machine) {
    machine.log.text.clear();
    machine.log.codes.clear();
    machine.nvram.writes.clear();
    machine.nvram.reads.clear();
    machine.console.calls.clear();
    machine.display.blits.clear();
    machine.display.modesSet.clear();
    machine.routing.requests.clear();
    machine.routing.routed.clear();
    for (auto* writes : {&machine.hardware.portWrites, &machine.hardware.msrWrites, &machine.hardware.memoryWrites})
        writes->clear();
}

// The parts are views into `input`, which must outlive them. A length of 10 with 3 bytes left
// gives a part of 3.
std::vector<std::span<const uint8_t>> SplitParts(std::span<const uint8_t> input) {
    std::vector<std::span<const uint8_t>> parts;
    ByteReader in(input);
    while (in.Remaining() > 0) {
        const uint16_t size = in.U16();
        parts.push_back(in.Bytes(std::min<size_t>(size, in.Remaining())));
    }
    return parts;
}

Bytes JoinParts(const std::vector<Bytes>& parts) {
    Bytes joined;
    for (const Bytes& part : parts) {
        // The low byte goes first, so 300 becomes 0x2C 0x01. With 16 bits for the length, a part
        // may hold at most 65535 bytes.
        joined.push_back(part.size() & 0xFF);
        joined.push_back(part.size() >> 8);
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

// The input goes through a temporary file because popen opens a pipe in one direction only, here
// for the output. Without the file the result is empty, just as for a command that prints nothing.
Bytes HostOutput(const std::string& command, const Bytes& input) {
    char path[] = "/tmp/fuzz-seed-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) return {};
    const bool written = write(file, input.data(), input.size()) == static_cast<ssize_t>(input.size());
    close(file);
    Bytes output;
    // The parentheses redirect the input to the whole command: in `a | b` it is a that reads the
    // file, not b.
    if (FILE* pipe = written ? popen(("(" + command + ") < " + path + " 2>/dev/null").c_str(), "r") : nullptr) {
        for (int c; (c = std::fgetc(pipe)) != EOF;) output.push_back(static_cast<uint8_t>(c));
        pclose(pipe);
    }
    unlink(path);
    return output;
}

}  // namespace fuzz
