/*
 * Switches between the test's stack and a mapped one by saving registers on the old stack and
 * loading the pointer of the other. Restart lays out a first frame, Resume enters it or the last
 * Yield, and Yield returns to the Resume that is waiting. Restart must come before the first
 * Resume, as there is no frame to enter until then.
 */
#include "tests/sim/host/fiber.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>

// Weak, so that the simulation also links without AddressSanitizer.
extern "C" {
[[gnu::weak]] void __sanitizer_start_switch_fiber(void** fakeStack, const void* bottom, size_t size);
[[gnu::weak]] void __sanitizer_finish_switch_fiber(void* fakeStack, const void** oldBottom, size_t* oldSize);
[[gnu::weak]] void __asan_unpoison_memory_region(const volatile void* address, size_t size);
void SwitchStack(void** save, void* load);
}

// The calling convention makes the caller save all other general registers, so these six suffice.
// The final ret takes its address from the new stack.
asm(R"(
    .pushsection .text
    .type SwitchStack, @function
SwitchStack:
    push %rbp; push %rbx; push %r12; push %r13; push %r14; push %r15
    mov %rsp, (%rdi)
    mov %rsi, %rsp
    pop %r15; pop %r14; pop %r13; pop %r12; pop %rbx; pop %rbp
    ret
    .popsection
)");

namespace sim {
namespace {

constexpr size_t kStackSize = 2 << 20;
constexpr size_t kGuardSize = 64 << 10;
// Must match the pops in SwitchStack, which consume these slots.
constexpr size_t kSavedRegisters = 6;

// Begin is entered by a ret and so gets no argument; it finds its fiber here.
Fiber* gStarting = nullptr;

// Abandoned frames never clear their red zones, which would raise false reports when the stack is
// used again.
void Unpoison(char* stack) {
    if (__asan_unpoison_memory_region) __asan_unpoison_memory_region(stack, kStackSize);
}

}  // namespace

Fiber::Fiber() {
    void* memory = mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED) std::abort();
    stack_ = static_cast<char*>(memory);
    // The stack grows down, so an overflow faults in these lowest pages.
    mprotect(stack_, kGuardSize, PROT_NONE);
}

Fiber::~Fiber() {
    Unpoison(stack_);
    munmap(stack_, kStackSize);
}

void Fiber::Restart(void (*entry)()) {
    Unpoison(stack_);
    entry_ = entry;
    gStarting = this;
    void** top = reinterpret_cast<void**>(stack_ + kStackSize);
    *--top = nullptr;  // Begin's return address, which ends stack traces.
    *--top = reinterpret_cast<void*>(&Begin);
    top -= kSavedRegisters;
    std::fill_n(top, kSavedRegisters, nullptr);
    fiberPointer_ = top;
}

void Fiber::Begin() {
    Fiber& self = *gStarting;
    // A first entry has no fake stack to restore, but it learns the host stack's bounds, which
    // Yield needs.
    if (__sanitizer_finish_switch_fiber)
        __sanitizer_finish_switch_fiber(nullptr, &self.hostStack_, &self.hostStackSize_);
    self.entry_();
    std::abort();
}

void Fiber::Resume() {
    void* fakeStack = nullptr;
    current_ = true;
    if (__sanitizer_start_switch_fiber) __sanitizer_start_switch_fiber(&fakeStack, stack_, kStackSize);
    SwitchStack(&hostPointer_, fiberPointer_);
    if (__sanitizer_finish_switch_fiber) __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
    current_ = false;
}

void Fiber::Yield() {
    void* fakeStack = nullptr;
    if (__sanitizer_start_switch_fiber) __sanitizer_start_switch_fiber(&fakeStack, hostStack_, hostStackSize_);
    SwitchStack(&fiberPointer_, hostPointer_);
    if (__sanitizer_finish_switch_fiber) __sanitizer_finish_switch_fiber(fakeStack, &hostStack_, &hostStackSize_);
}

}  // namespace sim
