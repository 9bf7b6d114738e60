// Owners for boot-services pool memory: what a protocol hands over, and what may be too large to get.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

// Null when the pool is exhausted. Aligned to 8 bytes.
void* PoolAlloc(size_t size);
void* PoolAllocZero(size_t size);
// Accepts null.
void PoolFree(const void* memory);

// Zeroes a secret in a way that the compiler cannot leave out.
void WipeMemory(void* memory, size_t size);

struct PoolDeleter {
    void operator()(const void* memory) const { PoolFree(memory); }
};

template <typename T>
using PoolPtr = std::unique_ptr<T, PoolDeleter>;

// Bytes in the pool. Empty (and false) when the allocation failed or no bytes were asked for.
class PoolBuffer {
public:
    constexpr PoolBuffer() = default;
    PoolBuffer(PoolBuffer&& other) noexcept : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}
    PoolBuffer& operator=(PoolBuffer&& other) noexcept {
        data_ = std::move(other.data_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }

    // Zero-filled.
    static PoolBuffer Allocate(size_t size);
    // For bytes that are about to be written over, where clearing a large block first would only cost time.
    static PoolBuffer AllocateUncleared(size_t size);
    static PoolBuffer Copy(std::span<const uint8_t> bytes);
    // Takes over memory that a protocol allocated for its caller.
    static PoolBuffer Adopt(void* memory, size_t size);

    // Keeps the content and zero-fills what is new. On failure nothing changes.
    [[nodiscard]] bool Resize(size_t size);
    // Hands the memory to a caller who will free it.
    uint8_t* Release() {
        size_ = 0;
        return data_.release();
    }

    explicit operator bool() const { return data_ != nullptr; }
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    uint8_t* data() { return data_.get(); }
    const uint8_t* data() const { return data_.get(); }
    uint8_t* begin() { return data(); }
    const uint8_t* begin() const { return data(); }
    uint8_t* end() { return data() + size_; }
    const uint8_t* end() const { return data() + size_; }
    uint8_t& operator[](size_t index) { return data()[index]; }
    uint8_t operator[](size_t index) const { return data()[index]; }
    std::span<uint8_t> Bytes() { return {data(), size_}; }
    std::span<const uint8_t> Bytes() const { return {data(), size_}; }

    // The content as a record; null when it is too short for one.
    template <typename T>
    T* As() {
        return size_ >= sizeof(T) ? reinterpret_cast<T*>(data()) : nullptr;
    }
    template <typename T>
    const T* As() const {
        return size_ >= sizeof(T) ? reinterpret_cast<const T*>(data()) : nullptr;
    }

private:
    PoolPtr<uint8_t> data_;
    size_t size_ = 0;
};
