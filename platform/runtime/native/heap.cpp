// malloc and operator new over the driver's own heap, which takes its pages from boot services.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "platform/runtime/block_heap.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/scoped_event.h"

namespace {

void* AllocatePages(size_t pages) {
    EFI_PHYSICAL_ADDRESS address;
    if (EFI_ERROR(gBS->AllocatePages(AllocateAnyPages, EfiBootServicesData, pages, &address))) return nullptr;
    return reinterpret_cast<void*>(address);
}

void FreePages(void* memory, size_t pages) { gBS->FreePages(reinterpret_cast<EFI_PHYSICAL_ADDRESS>(memory), pages); }

constinit BlockHeap gHeap({AllocatePages, FreePages});

// Notification functions allocate too.
constexpr EFI_TPL kHeapTpl = TPL_NOTIFY;

constinit void* gHandedOver = nullptr;
constinit size_t gHandedOverSize = 0;

}  // namespace

void HandOverNextAllocation(void* block, size_t size) {
    gHandedOver = block;
    gHandedOverSize = size;
}

void* TakeBackHandOver() { return std::exchange(gHandedOver, nullptr); }

void TrimHeap() {
    const ScopedTpl lock(kHeapTpl);
    gHeap.Trim();
}

extern "C" {

void* malloc(size_t size) {
    const ScopedTpl lock(kHeapTpl);
    return gHeap.Allocate(size);
}

void free(void* block) {
    if (!block) return;
    const ScopedTpl lock(kHeapTpl);
    gHeap.Free(block);
}

void* calloc(size_t count, size_t size) {
    size_t total;
    if (__builtin_mul_overflow(count, size, &total)) return nullptr;
    void* block = malloc(total);
    return block ? std::memset(block, 0, total) : nullptr;
}

void* realloc(void* block, size_t size) {
    if (block && size <= gHeap.UsableSize(block)) return block;
    void* moved = malloc(size);
    if (moved && block) {
        std::memcpy(moved, block, gHeap.UsableSize(block));
        free(block);
    }
    return moved;
}

}  // extern "C"

const std::nothrow_t std::nothrow{};

void* operator new(size_t size) {
    if (gHandedOver && size <= gHandedOverSize) return std::exchange(gHandedOver, nullptr);
    void* block = malloc(size);
    if (!block) std::__throw_bad_alloc();
    return block;
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return malloc(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return malloc(size); }
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, size_t) noexcept { free(block); }
void operator delete[](void* block, size_t) noexcept { free(block); }
