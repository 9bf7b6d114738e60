// A second stack for the firmware, so that it can sit in a modal loop while the test goes on.
#pragma once

#include <cstddef>

namespace sim {

class Fiber {
public:
    Fiber();
    ~Fiber();
    Fiber(const Fiber&) = delete;
    Fiber& operator=(const Fiber&) = delete;

    // Drops whatever the stack holds, as a reset does; the next Resume calls `entry`, which must not return.
    void Restart(void (*entry)());
    // From the test: runs the fiber until it yields.
    void Resume();
    // From the fiber: goes back to the test.
    void Yield();
    bool IsCurrent() const { return current_; }

private:
    static void Begin();

    char* stack_;
    void (*entry_)() = nullptr;
    void* fiberPointer_ = nullptr;
    void* hostPointer_ = nullptr;
    const void* hostStack_ = nullptr;
    size_t hostStackSize_ = 0;
    volatile bool current_ = false;
};

}  // namespace sim
