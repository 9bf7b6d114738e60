// On a board `new` and `malloc` draw from the pool. Here the images' calls are booked there too, so that they count in
// the leak figures, can be made to fail and are released with the boot that made them.
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "platform/runtime/hardware.h"
#include "platform/runtime/heap.h"
#include "tests/sim/firmware/pool.h"
#include "tests/sim/host/image_data.h"
#include "tests/sim/processor.h"

namespace {

using sim::Pool;

void* gHandedOver = nullptr;
size_t gHandedOverSize = 0;

void* AllocateForImage(size_t size, bool mayFail) {
    if (!Pool::Exists()) return std::malloc(size);
    if (mayFail && Pool::Get().Refuses(size)) return nullptr;
    if (!mayFail && Pool::Get().HaltsFor(size)) {
        if (sim::Processor::Exists() && sim::Processor::Get().InFirmware()) HaltMachine();
        sim::Violation(sim::Printf("operator new was refused %zu bytes, which halts the machine", size));
    }
    return Pool::Get().Book(size, Pool::Kind::Heap);
}

void* Allocate(size_t size, const void* caller, bool mayFail) {
    if (!mayFail && gHandedOver && size <= gHandedOverSize) return std::exchange(gHandedOver, nullptr);
    size = std::max<size_t>(size, 1);
    void* block = sim::IsImageCode(caller) ? AllocateForImage(size, mayFail) : std::malloc(size);
    if (!block && !mayFail) std::abort();
    return block;
}

void Release(void* block) {
    if (block) Pool::ReleaseHeapBlock(block);
}

}  // namespace

void HandOverNextAllocation(void* block, size_t size) {
    if (gHandedOver) sim::Violation("a block was handed over while another waited");
    gHandedOver = block;
    gHandedOverSize = size;
}

// The driver works out what a container will ask for; a block left here means that it worked it out wrongly.
void* TakeBackHandOver() {
    if (gHandedOver) sim::Violation("a container's growth did not take the block handed over for it");
    return std::exchange(gHandedOver, nullptr);
}

void* operator new(size_t size) { return Allocate(size, __builtin_return_address(0), false); }
void* operator new[](size_t size) { return Allocate(size, __builtin_return_address(0), false); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, __builtin_return_address(0), true);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, __builtin_return_address(0), true);
}
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }
void operator delete[](void* block, size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }

// The images are linked with --wrap for these.
extern "C" {

void* __wrap_malloc(size_t size) { return AllocateForImage(size, true); }

void __wrap_free(void* block) { Release(block); }

void* __wrap_calloc(size_t count, size_t size) {
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) return nullptr;
    void* block = __wrap_malloc(total);
    return block ? std::memset(block, 0, total) : nullptr;
}

void* __wrap_realloc(void* block, size_t size) {
    void* grown = __wrap_malloc(size);
    if (!grown || !block) return grown;
    std::memcpy(grown, block, std::min(size, Pool::SizeOf(block)));
    Release(block);
    return grown;
}
}
