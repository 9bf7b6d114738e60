// Not a reader of outside bytes: the input is the choices of a short walk through the graphical setup, and the screen
// must equal a fresh paint at its end.
#include <cstdio>
#include <cstdlib>

#include "platform/uefi/private/setup_variable.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/gui/setup/repaint_walk.h"

namespace {

using fuzz::Bytes;

// Most events take a byte or two of choices, a few take up to ten. A short walk is quick, and a fault that a longer
// one reaches is a few of these walks' mutations away.
constexpr int kMostEventsPerInput = 16;
constexpr size_t kLongestInput = 64;

// Every input starts in setup as entered once, in the advanced mode, each in a process of its own: so a found input
// walks the same way when it is replayed alone.
void EnterSetup(sim::Machine& machine) {
    machine.EditVariable<SETUP_DATA>(u"Setup", [](auto& setup) { setup.startInEasyMode = 0; });
    sim::RepaintWalk(machine, uint32_t{0}).Run(0);
}

void RunRepaintWalk(sim::Machine& machine, std::span<const uint8_t> input) {
    sim::RepaintWalk walk(machine, input);
    if (const std::optional<sim::RepaintDifference> difference = walk.Run(kMostEventsPerInput)) {
        std::fprintf(stderr, "The screen differs from a fresh paint: %s\n",
                     testing::PrintToString(*difference).c_str());
        std::abort();
    }
}

// Walks that start with each kind of event: keys, clicks on texts, a drag, the fan chart, the language list and a
// change of a view's alpha.
std::vector<Bytes> RepaintWalkSeeds() {
    return {{0x05, 0x03, 0x01, 0x14, 0x09, 0x00, 0x02, 0x08, 0x00},
            {0x20, 0x00, 0x02, 0x07, 0x2A, 0x01, 0x05, 0x01, 0x03},
            {0x3C, 0x00, 0x01, 0x80, 0x00, 0x40, 0x01, 0x01, 0x20, 0x02},
            {0x56, 0x32, 0x14, 0x50, 0x46, 0x05, 0x00, 0x00},
            {0x52, 0x03, 0x05, 0x00, 0x01},
            {0x5A, 0x00, 0x00, 0x00, 0x00, 0x07, 0x60, 0x01, 0x05, 0x04}};
}

const fuzz::Registration repaintWalk({.name = "repaint_walk",
                                      .boot = sim::Boot::BoardOnly,
                                      .run = RunRepaintWalk,
                                      .seeds = RepaintWalkSeeds,
                                      .prepare = EnterSetup,
                                      .underShortage = false,
                                      .eachInputInChild = true,
                                      .longestInput = kLongestInput});

}  // namespace
