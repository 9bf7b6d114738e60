// malloc and operator new over the boot-services pool.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/runtime/pool.h"

namespace {

// The compiler counts on 16-byte alignment and the pool gives 8, so each block remembers where it really starts.
struct BlockHeader {
    void* poolMemory;
    size_t size;
};

constexpr size_t kAlignment = 16;
constexpr size_t kOverhead = sizeof(BlockHeader) + kAlignment - 8;

BlockHeader& HeaderOf(void* block) { return static_cast<BlockHeader*>(block)[-1]; }

}  // namespace

extern "C" {

void* malloc(size_t size) {
    if (size > PTRDIFF_MAX) return nullptr;
    void* memory = PoolAlloc(size + kOverhead);
    if (!memory) return nullptr;
    void* block = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(memory) + kOverhead) & ~(kAlignment - 1));
    HeaderOf(block) = {memory, size};
    return block;
}

void free(void* block) {
    if (block) PoolFree(HeaderOf(block).poolMemory);
}

void* calloc(size_t count, size_t size) {
    size_t total;
    if (__builtin_mul_overflow(count, size, &total)) return nullptr;
    void* block = malloc(total);
    return block ? std::memset(block, 0, total) : nullptr;
}

void* realloc(void* block, size_t size) {
    void* moved = malloc(size);
    if (moved && block) {
        std::memcpy(moved, block, std::min(size, HeaderOf(block).size));
        free(block);
    }
    return moved;
}

}  // extern "C"

const std::nothrow_t std::nothrow{};

void* operator new(size_t size) {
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
