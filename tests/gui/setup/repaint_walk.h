// A seeded random walk through the graphical setup that holds the screen against a fresh paint after every event:
// what the partial repaints left must equal all surfaces rendered again and the whole screen composed from them.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "tests/sim/machine.h"

namespace sim {

struct RepaintDifference {
    uint32_t seed;
    int step;
    std::string event;
    size_t pixels;
    int left, top, right, bottom;
};

std::ostream& operator<<(std::ostream& out, const RepaintDifference& difference);

class RepaintWalk {
public:
    // A walk whose events are drawn from a generator with this seed, and compared after each of them.
    RepaintWalk(Machine& machine, uint32_t seed)
        : machine_(machine), seed_(seed), random_(seed), resets_(machine.Resets()) {}

    // Enters setup if it is not open, then sends that many events more, or as many as it can until then. The first
    // difference ends the walk.
    std::optional<RepaintDifference> Run(int events,
                                         std::optional<std::chrono::steady_clock::time_point> until = std::nullopt);
    // The events sent so far, each compared.
    int Steps() const { return step_; }

    // Renders every surface afresh and composes the whole screen; the pixels that differ from what was shown before.
    // Nothing when the graphical setup is not on the screen. REPAINT_WALK_PICTURES names a folder for both screens.
    static std::optional<RepaintDifference> CompareWithFreshPaint(Machine& machine);

private:
    bool InSetup() const;
    void EnterSetup();
    // One event of each kind draws its arguments from the seeded generator.
    void SendEvent();
    void PressKey();
    void ClickText();
    void ClickPoint();
    void Hover();
    void Drag();
    void TurnWheel();
    void LetTimePass();
    void ChangeLanguage();
    void OpenHostedWindow();
    void TuneFans();
    void GoTo(std::string_view tab);
    void ChangeView();

    // Each input is one step: the screen is compared after it.
    bool Step(std::string event, const std::function<void()>& input);
    // Compares the screen with a fresh paint and keeps the first difference, named after the event that made it.
    void NoteDifference(std::string event);
    uint32_t Below(uint32_t limit) { return static_cast<uint32_t>(random_() % limit); }
    Point RandomPoint();
    std::optional<Point> RandomText();
    std::optional<Point> Find(std::string_view text);

    Machine& machine_;
    uint32_t seed_;
    std::mt19937 random_;
    int step_ = 0;
    int limit_ = 0;
    int resets_;
    std::optional<RepaintDifference> difference_;
};

}  // namespace sim
