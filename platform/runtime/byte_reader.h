// The one way to read bytes that come from outside: nothing is read past the end.
#pragma once

#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/uefi/guid.h"

// A read that does not fit gives zeros or nothing and leaves the reader overrun, so a parser reads a whole
// structure and asks Overran() once. Numbers are little-endian unless their name says otherwise.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    ByteReader(const void* data, size_t size) : bytes_(static_cast<const uint8_t*>(data), size) {}

    template <typename T>
    T Read() {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        const std::span<const uint8_t> source = Bytes(sizeof(T));
        if (!source.empty()) std::memcpy(static_cast<void*>(&value), source.data(), sizeof(T));
        return value;
    }
    uint8_t U8() { return Read<uint8_t>(); }
    uint16_t U16() { return Read<uint16_t>(); }
    uint32_t U32() { return Read<uint32_t>(); }
    uint64_t U64() { return Read<uint64_t>(); }
    uint16_t U16BigEndian() { return __builtin_bswap16(U16()); }
    uint32_t U32BigEndian() { return __builtin_bswap32(U32()); }
    EFI_GUID Guid() { return Read<EFI_GUID>(); }
    // A number of 0 to 8 bytes.
    uint64_t Uint(size_t width);

    std::span<const uint8_t> Bytes(size_t count) {
        if (count > Remaining()) return Overrun();
        position_ += count;
        return bytes_.subspan(position_ - count, count);
    }
    std::span<const uint8_t> Rest() { return Bytes(Remaining()); }
    // The characters up to a terminator, which is consumed but not included; a missing one is an overrun. They are
    // left as bytes, for the text may lie on an odd address and have any length: copy it with TryCopyUtf16.
    std::span<const uint8_t> Utf16Characters();
    std::string_view AsciiString();

    void Skip(size_t count) { Bytes(count); }
    void Seek(size_t position) {
        if (position > bytes_.size()) {
            Overrun();
        } else if (!overran_) {
            position_ = position;
        }
    }

    size_t Position() const { return position_; }
    size_t Remaining() const { return bytes_.size() - position_; }
    bool AtEnd() const { return Remaining() == 0; }
    bool Overran() const { return overran_; }

private:
    std::span<const uint8_t> Overrun() {
        overran_ = true;
        position_ = bytes_.size();
        return {};
    }

    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
    bool overran_ = false;
};

// The text of little-endian UTF-16 `characters`, as Utf16Characters gives them. False when memory is short for it.
[[nodiscard]] bool TryCopyUtf16(std::span<const uint8_t> characters, std::u16string& text);

// The bytes of a record, and of a run of records.
template <typename T>
std::span<const uint8_t> BytesOf(const T& value) {
    static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>);
    return {reinterpret_cast<const uint8_t*>(&value), sizeof(T)};
}

template <typename Range>
std::span<const uint8_t> BytesOfRange(const Range& range) {
    return {reinterpret_cast<const uint8_t*>(std::data(range)), std::size(range) * sizeof(*std::data(range))};
}
