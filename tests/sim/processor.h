// Runs the firmware in lockstep with the test and keeps the virtual clock. Time passes only where the firmware waits.
#pragma once

#include <deque>
#include <functional>

#include "tests/sim/component.h"
#include "tests/sim/host/fiber.h"

namespace sim {

class Processor : public Component<Processor> {
public:
    Processor();
    ~Processor();

    // Time since the machine was built; it runs on through resets.
    Duration Now() const { return now_; }

    // When a run hands control back to the test.
    struct Goal {
        Duration deadline;
        bool settle = false;
        std::function<bool()> reached = nullptr;
    };
    void PowerOn(std::function<void()> boot);
    void PowerOff();
    // Queues code that the firmware calls the next time it waits for input.
    void Post(std::function<void()> job) { jobs_.push_back(std::move(job)); }
    void Run(Goal goal);
    bool InFirmware() const { return fiber_.IsCurrent(); }

    // The firmware looked for input and found none.
    void Idle();
    // The firmware waits for something other than input.
    void Stall(Duration duration);
    // The firmware read a clock or a register. That is free, unless it does nothing else.
    void Spin();
    // How many reads in a row are free, and what each costs after them. A fuzzer raises the cost, so that a wait for a
    // timeout that only reads the time ends in a few passes.
    void SetSpinCost(int freeSpins, Duration duration) {
        freeSpins_ = freeSpins;
        spinTime_ = duration;
    }
    // A stall of the firmware lasts at least this long, as a stall may: a fuzzer raises it for the same reason.
    void SetShortestStall(Duration duration) { shortestStall_ = duration; }
    // The firmware did something that shows it has not settled yet.
    void NoteProgress() { quietPolls_ = 0; }
    void NoteInput();
    void NoteFrame();
    // Waits for ever without looking at the keyboard, as a started operating system does.
    [[noreturn]] void Halt();
    // Leaves the firmware's stack for good.
    [[noreturn]] void Abandon();

private:
    void Advance(Duration until);
    void RunJobs();
    bool HasSettled() const;
    void GuardTestStack(Duration duration);
    static void CheckForHang(int);

    Fiber fiber_;
    std::function<void()> boot_;
    std::deque<std::function<void()>> jobs_;
    Goal goal_{};
    Duration now_{};
    Duration polledTime_{};
    Duration waitedOnTestStack_{};
    int quietPolls_ = 0;
    int pollsAtDeadline_ = 0;
    int spins_ = 0;
    int freeSpins_;
    Duration spinTime_;
    Duration shortestStall_{};
    bool drewFrame_ = false;
    volatile bool alive_ = true;
};

}  // namespace sim
