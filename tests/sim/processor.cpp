#include "tests/sim/processor.h"

#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <stdexcept>
#include <utility>

#include "tests/sim/firmware/events.h"

namespace sim {
namespace {

// What one pass of a polling loop costs, and one that put a frame on the screen.
constexpr Duration kPollTime = 10ms;
constexpr Duration kFrameTime = 40ms;
// Settled means this many polls in a row with nothing done, or this long polling beside an endless animation.
constexpr int kQuietPolls = 6;
constexpr Duration kLongestAnimation = 700ms;
// Passes granted at a deadline, so that the screen shows the state of that very moment.
constexpr int kPollsAtDeadline = 3;
constexpr int kFreeSpins = 1000;
constexpr Duration kSpinTime = 100us;
constexpr Duration kLongestWaitOnTestStack = 10min;
constexpr time_t kHangSeconds = 20;

void SetHangTimer(time_t seconds) {
    const itimerval timer{{seconds, 0}, {seconds, 0}};
    setitimer(ITIMER_VIRTUAL, &timer, nullptr);
}

}  // namespace

Processor::Processor() : freeSpins_(kFreeSpins), spinTime_(kSpinTime) {
    std::signal(SIGVTALRM, CheckForHang);
    SetHangTimer(kHangSeconds);
}

Processor::~Processor() { SetHangTimer(0); }

// A loop that calls no service never gives control back, so all that is left is to show where it is.
void Processor::CheckForHang(int) {
    Processor& self = Get();
    if (self.InFirmware() && !self.alive_) {
        constexpr std::string_view message = "\nThe simulated firmware hangs: it neither waits nor polls.\n";
        [[maybe_unused]] const auto written = write(STDERR_FILENO, message.data(), message.size());
        std::abort();
    }
    self.alive_ = false;
}

void Processor::PowerOn(std::function<void()> boot) {
    boot_ = std::move(boot);
    fiber_.Restart([] {
        Get().boot_();
        Get().Halt();
    });
}

void Processor::PowerOff() { jobs_.clear(); }

void Processor::Run(Goal goal) {
    if (InFirmware()) return Violation("the machine was driven from code that runs inside it");
    goal_ = std::move(goal);
    quietPolls_ = pollsAtDeadline_ = 0;
    polledTime_ = waitedOnTestStack_ = {};
    alive_ = true;
    fiber_.Resume();
}

void Processor::Advance(Duration until) {
    alive_ = true;
    spins_ = 0;
    do {
        now_ = std::max(now_, std::min(until, Events::Get().NextTimer()));
        Events::Get().FireTimers();
    } while (now_ < until);
}

void Processor::GuardTestStack(Duration duration) {
    waitedOnTestStack_ += duration;
    if (waitedOnTestStack_ > kLongestWaitOnTestStack) {
        throw std::runtime_error("A direct call waits for ever; use Machine::Start for code that needs input");
    }
}

void Processor::RunJobs() {
    while (!jobs_.empty()) {
        const std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        job();
        NoteProgress();
    }
}

bool Processor::HasSettled() const { return quietPolls_ >= kQuietPolls || polledTime_ >= kLongestAnimation; }

void Processor::Idle() {
    if (!InFirmware()) return Stall(kPollTime);
    if (!jobs_.empty()) return RunJobs();
    const bool atDeadline = now_ >= goal_.deadline && ++pollsAtDeadline_ > kPollsAtDeadline;
    if (atDeadline || (goal_.settle && HasSettled()) || (goal_.reached && goal_.reached())) {
        fiber_.Yield();
        return RunJobs();
    }
    const Duration step = std::exchange(drewFrame_, false) ? kFrameTime : kPollTime;
    ++quietPolls_;
    polledTime_ += step;
    Advance(std::min(now_ + step, goal_.deadline));
}

void Processor::Stall(Duration duration) {
    if (!InFirmware()) {
        GuardTestStack(duration);
        return Advance(now_ + duration);
    }
    const Duration end = now_ + std::max(duration, shortestStall_);
    while (now_ < end) {
        if (now_ >= goal_.deadline || (goal_.reached && goal_.reached())) fiber_.Yield();
        Advance(std::min(end, goal_.deadline));
    }
}

void Processor::Spin() {
    if (++spins_ <= freeSpins_) return;
    Stall(spinTime_);
    spins_ = freeSpins_;
}

void Processor::NoteInput() {
    NoteProgress();
    polledTime_ = {};
}

void Processor::NoteFrame() {
    NoteProgress();
    drewFrame_ = true;
}

void Processor::Halt() {
    for (;;) {
        // With nothing running there is nothing to wait for, and tests of single functions want the clock to stand.
        if (goal_.settle && jobs_.empty()) quietPolls_ = kQuietPolls;
        Idle();
    }
}

void Processor::Abandon() {
    if (!InFirmware()) throw std::runtime_error("A direct call reset the machine; use Machine::Call for such code");
    fiber_.Yield();
    std::abort();
}

}  // namespace sim
