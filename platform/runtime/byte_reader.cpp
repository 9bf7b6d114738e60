#include "platform/runtime/byte_reader.h"

#include <algorithm>

uint64_t ByteReader::Uint(size_t width) {
    const std::span<const uint8_t> source = width <= sizeof(uint64_t) ? Bytes(width) : Overrun();
    uint64_t value = 0;
    for (size_t i = 0; i < source.size(); ++i) value |= uint64_t{source[i]} << (8 * i);
    return value;
}

std::u16string ByteReader::Utf16String() {
    std::u16string text;
    while (const char16_t character = U16()) text += character;
    return overran_ ? std::u16string() : text;
}

std::string_view ByteReader::AsciiString() {
    const std::span<const uint8_t> rest = bytes_.subspan(position_);
    const size_t length = std::ranges::find(rest, 0) - rest.begin();
    if (Bytes(length + 1).empty()) return {};
    return {reinterpret_cast<const char*>(rest.data()), length};
}
