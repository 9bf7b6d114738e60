// What a key or the pointer changes reaches the screen, and no more than that is composed again.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "gui/setup/advanced/frame.h"
#include "gui/toolkit/compositor.h"
#include "gui/toolkit/view.h"
#include "tests/gui/setup/repaint_walk.h"
#include "tests/gui/setup/setup_test.h"

namespace {

constexpr uint32_t kWalkSeed = 20261229;
constexpr int kWalkEvents = 2000;

class RepaintTest : public SetupTest {
protected:
    size_t BlitsOfPress(Key key) {
        machine.display.blits.clear();
        machine.Press(key);
        return machine.display.blits.size();
    }
};

TEST_F(RepaintTest, AMovedFocusComposesTheTwoRowsAndTheLineOfHelp) {
    EnterSetup();
    machine.Press(Key::Right);  // Tuning, whose rows all have a line of help
    for (const Key key : {Key::Down, Key::Down, Key::Up}) {
        ASSERT_EQ(BlitsOfPress(key), 3u);
        const auto& blits = machine.display.blits;
        for (const auto& row : {blits[0], blits[1]})
            EXPECT_EQ(std::pair(row.width, row.height), std::pair(816ul, 30ul));
        // The help box is 777 x 93 at (50, 595).
        const auto& help = blits[2];
        EXPECT_TRUE(help.x >= 50 && help.y >= 595 && help.x + help.width <= 50 + 777 && help.height < 30)
            << help.x << ' ' << help.y << ' ' << help.width << ' ' << help.height;
    }
    for (const size_t blits : {1u, 0u}) {
        machine.display.blits.clear();
        machine.Call([] { SetHelpText(u"The same help"); });
        machine.Settle();
        EXPECT_EQ(machine.display.blits.size(), blits);
    }
}

// Every event of a long random walk through setup leaves the screen as the whole of it drawn afresh would be.
// REPAINT_WALK_SEED and REPAINT_WALK_EVENTS replay another walk; REPAINT_WALK_SECONDS walks for that long instead.
TEST_F(RepaintTest, WhatThePassesLeaveEqualsTheWholeScreenDrawnAfresh) {
    const char* seedText = std::getenv("REPAINT_WALK_SEED");
    const char* events = std::getenv("REPAINT_WALK_EVENTS");
    const char* seconds = std::getenv("REPAINT_WALK_SECONDS");
    const uint32_t seed = seedText ? static_cast<uint32_t>(std::strtoul(seedText, nullptr, 0)) : kWalkSeed;
    sim::RepaintWalk walk(machine, seed);
    std::optional<sim::RepaintDifference> difference;
    if (seconds) {
        difference = walk.Run(std::numeric_limits<int>::max(),
                              std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(seconds)));
    } else {
        difference = walk.Run(events ? std::atoi(events) : kWalkEvents);
    }
    std::printf("Repaint walk: seed %u, %d events\n", seed, walk.Steps());
    EXPECT_FALSE(difference) << *difference << "; replay with REPAINT_WALK_SEED=" << seed
                             << " REPAINT_WALK_EVENTS=" << walk.Steps();
}

}  // namespace
