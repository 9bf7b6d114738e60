// Runs an input in a copy of the fuzzer's process, for targets whose machine takes long to bring to where each input
// starts: it is brought there once, and whatever an input changes goes with the copy.
#pragma once

#include <functional>

namespace fuzz {

// Runs `run` in a child process and gives what it returned. A child that dies is reported and aborts this process
// too, so that the fuzzer keeps the input. What the child's code covered reaches the fuzzer's counters.
bool RunInChild(const std::function<bool()>& run);

}  // namespace fuzz
