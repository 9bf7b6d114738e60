// Builds stored and exchanged layouts field by field.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/runtime/byte_reader.h"

// Numbers are little-endian unless their name says otherwise.
class ByteWriter {
public:
    ByteWriter& Bytes(std::span<const uint8_t> bytes) {
        MakeFirstRoom(bytes.size());
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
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
        MakeFirstRoom(count);
        bytes_.resize(bytes_.size() + count, value);
        return *this;
    }

    size_t Size() const { return bytes_.size(); }
    std::span<uint8_t> Written() { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    // Most layouts are a few dozen bytes written field by field: room for them at the first field spares the
    // allocations and copies of growing from a few bytes.
    static constexpr size_t kFirstRoom = 64;
    void MakeFirstRoom(size_t size) {
        if (bytes_.capacity() == 0) bytes_.reserve(std::max(size, kFirstRoom));
    }

    std::vector<uint8_t> bytes_;
};
