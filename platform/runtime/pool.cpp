#include "platform/runtime/pool.h"

#include <algorithm>
#include <cstring>

#include "platform/runtime/services.h"

void* PoolAlloc(size_t size) {
    void* memory = nullptr;
    return EFI_ERROR(gBS->AllocatePool(EfiBootServicesData, size, &memory)) ? nullptr : memory;
}

void* PoolAllocZero(size_t size) {
    void* memory = PoolAlloc(size);
    return memory ? std::memset(memory, 0, size) : nullptr;
}

void PoolFree(const void* memory) {
    if (memory) gBS->FreePool(const_cast<void*>(memory));
}

void WipeMemory(void* memory, size_t size) {
    auto* bytes = static_cast<volatile uint8_t*>(memory);
    for (size_t i = 0; i < size; ++i) bytes[i] = 0;
}

PoolBuffer PoolBuffer::Allocate(size_t size) { return size == 0 ? PoolBuffer() : Adopt(PoolAllocZero(size), size); }

PoolBuffer PoolBuffer::AllocateUncleared(size_t size) {
    return size == 0 ? PoolBuffer() : Adopt(PoolAlloc(size), size);
}

PoolBuffer PoolBuffer::Copy(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return {};
    PoolBuffer copy = Adopt(PoolAlloc(bytes.size()), bytes.size());
    if (copy) std::ranges::copy(bytes, copy.data());
    return copy;
}

PoolBuffer PoolBuffer::Adopt(void* memory, size_t size) {
    PoolBuffer buffer;
    buffer.data_.reset(static_cast<uint8_t*>(memory));
    buffer.size_ = memory ? size : 0;
    return buffer;
}

bool PoolBuffer::Resize(size_t size) {
    if (size == size_) return true;
    PoolBuffer resized = Allocate(size);
    if (!resized && size != 0) return false;
    std::copy_n(data(), std::min(size, size_), resized.data());
    *this = std::move(resized);
    return true;
}
