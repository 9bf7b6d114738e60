// Reads that the machine refuses with a device error, one chosen read at a time: of a variable, of a driver's store
// (by the driver, or by configuration routing), and of a file.
#pragma once

#include <optional>
#include <string>

#include "tests/sim/component.h"

namespace sim {

class ReadRefusals : public Component<ReadRefusals> {
public:
    // Refuses only the read that comes `later` reads after this call.
    void FailOnly(size_t later) { refusedAttempt_ = attempts_ + later; }
    // Every read that could have been refused so far, refused or not.
    size_t Attempts() const { return attempts_; }
    void StopFailing() { refusedAttempt_.reset(); }
    // What the refused read asked for, such as "variable Setup", for the test's messages.
    std::string refused;

    // For the rest of the simulation: whether this read fails.
    bool Refuses() { return attempts_++ == refusedAttempt_; }

private:
    size_t attempts_ = 0;
    std::optional<size_t> refusedAttempt_;
};

// Whether a read fails, being the one chosen; `describe` names what it reads. Nothing is counted without a machine.
template <typename Describe>
bool RefusesRead(Describe describe) {
    if (!ReadRefusals::Exists() || !ReadRefusals::Get().Refuses()) return false;
    ReadRefusals::Get().refused = describe();
    return true;
}

}  // namespace sim
