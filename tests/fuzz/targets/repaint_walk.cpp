// Not a reader of outside bytes: the input seeds a short random walk through the graphical setup, and the screen must
// equal a fresh paint after each of its events.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/uefi/private/setup_variable.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/gui/setup/repaint_walk.h"

namespace {

using fuzz::Bytes;

// A walk must fit in the fuzzers' time for one input with room to spare, and a setup entry costs as much as many
// events.
constexpr int kEventsPerInput = 40;

void RunRepaintWalk(sim::Machine& machine, std::span<const uint8_t> input) {
    // Every input starts from the same variables, in the advanced mode, so that its walk can be replayed alone.
    static std::vector<sim::Variable> variables;
    static sim::Machine* prepared = nullptr;
    if (prepared != &machine) {
        prepared = &machine;
        machine.PowerOn(sim::Boot::BoardOnly);
        machine.EditVariable<SETUP_DATA>(u"Setup", [](auto& setup) { setup.startInEasyMode = 0; });
        variables = machine.nvram.variables;
    }
    machine.PowerOff();
    machine.nvram.variables = variables;

    uint32_t seed = 0;
    std::memcpy(&seed, input.data(), std::min(input.size(), sizeof seed));
    sim::RepaintWalk walk(machine, seed);
    if (const std::optional<sim::RepaintDifference> difference = walk.Run(kEventsPerInput)) {
        std::fprintf(stderr, "The screen differs from a fresh paint: %s\n",
                     testing::PrintToString(*difference).c_str());
        std::abort();
    }
}

std::vector<Bytes> RepaintWalkSeeds() { return {{0x29, 0x12, 0x26, 0x20}}; }

const fuzz::Registration repaintWalk({.name = "repaint_walk",
                                      .boot = sim::Boot::BoardOnly,
                                      .run = RunRepaintWalk,
                                      .seeds = RepaintWalkSeeds,
                                      .underShortage = false});

}  // namespace
