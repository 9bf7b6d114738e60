// Builds stored and exchanged layouts field by field.
#pragma once

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "platform/runtime/byte_reader.h"
#include "platform/runtime/pool.h"

// Numbers are little-endian unless their name says otherwise.
//
// A layout may carry bytes from outside, so the writer's growth may be refused. It then fails: it lets go of what it
// held, writes nothing more, and Failed() tells its user, who must neither send nor store it.
class ByteWriter {
public:
    ByteWriter() = default;
    ByteWriter(ByteWriter&& other) noexcept
        : bytes_(std::exchange(other.bytes_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)),
          failed_(std::exchange(other.failed_, false)) {}
    ByteWriter& operator=(ByteWriter&& other) noexcept {
        std::swap(bytes_, other.bytes_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        std::swap(failed_, other.failed_);
        return *this;
    }
    ~ByteWriter() { ::operator delete(bytes_); }

    // The bytes must not lie in the writer itself, which growing moves.
    ByteWriter& Bytes(std::span<const uint8_t> bytes) {
        if (!bytes.empty() && MakeRoom(bytes.size())) {
            std::memcpy(bytes_ + size_, bytes.data(), bytes.size());
            size_ += bytes.size();
        }
        return *this;
    }
    template <typename T>
    ByteWriter& Write(const T& value) {
        return Bytes(BytesOf(value));
    }
    ByteWriter& U8(uint8_t value) { return Write(value); }
    ByteWriter& U16(uint16_t value) { return Write(value); }
    ByteWriter& U32(uint32_t value) { return Write(value); }
    ByteWriter& U64(uint64_t value) { return Write(value); }
    ByteWriter& U16BigEndian(uint16_t value) { return U16(__builtin_bswap16(value)); }
    ByteWriter& U32BigEndian(uint32_t value) { return U32(__builtin_bswap32(value)); }
    ByteWriter& Guid(const EFI_GUID& guid) { return Write(guid); }
    // With a terminator.
    ByteWriter& Utf16String(std::u16string_view text) { return Bytes(BytesOfRange(text)).U16(0); }
    ByteWriter& AsciiString(std::string_view text) { return Bytes(BytesOfRange(text)).U8(0); }
    ByteWriter& Fill(size_t count, uint8_t value = 0) {
        if (count != 0 && MakeRoom(count)) {
            std::memset(bytes_ + size_, value, count);
            size_ += count;
        }
        return *this;
    }

    // Memory was short for a field: the layout is incomplete, and the writer holds nothing.
    bool Failed() const { return failed_; }
    size_t Size() const { return size_; }
    std::span<uint8_t> Written() { return {bytes_, size_}; }
    std::span<const uint8_t> Written() const { return {bytes_, size_}; }
    // A copy whose allocation halts when it is refused, so only for layouts of a small, known size; empty once failed.
    std::vector<uint8_t> Take() {
        std::vector<uint8_t> taken(bytes_, bytes_ + size_);
        *this = ByteWriter();
        return taken;
    }

private:
    // Most layouts are a few dozen bytes written field by field: room for them at the first field spares the
    // allocations and copies of growing from a few bytes.
    static constexpr size_t kFirstRoom = 64;

    // Doubles where there is memory for it, and grows only as far as needed where not.
    bool MakeRoom(size_t count) {
        if (failed_) return false;
        if (count > SIZE_MAX - size_) return Fail();
        const size_t needed = size_ + count;
        if (needed <= capacity_) return true;
        const size_t doubled = capacity_ > SIZE_MAX / 2 ? needed : 2 * capacity_;
        const size_t wanted = std::max({needed, doubled, kFirstRoom});
        size_t capacity = wanted;
        // Allocated here, not by a helper of the runtime, so that the block belongs to the code that writes.
        auto* grown = static_cast<uint8_t*>(::operator new(capacity, std::nothrow));
        if (!grown && wanted > needed) grown = static_cast<uint8_t*>(::operator new(capacity = needed, std::nothrow));
        if (!grown) return Fail();
        if (size_ != 0) std::memcpy(grown, bytes_, size_);
        ::operator delete(bytes_);
        bytes_ = grown;
        capacity_ = capacity;
        return true;
    }
    // A layout may hold a secret, so what was written is wiped before it goes.
    bool Fail() {
        if (bytes_) WipeMemory(bytes_, size_);
        ::operator delete(std::exchange(bytes_, nullptr));
        size_ = capacity_ = 0;
        failed_ = true;
        return false;
    }

    uint8_t* bytes_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
    bool failed_ = false;
};
