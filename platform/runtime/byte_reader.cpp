#include "platform/runtime/byte_reader.h"

#include <algorithm>

#include "platform/runtime/fallible.h"

uint64_t ByteReader::Uint(size_t width) {
    const std::span<const uint8_t> source = width <= sizeof(uint64_t) ? Bytes(width) : Overrun();
    uint64_t value = 0;
    for (size_t i = 0; i < source.size(); ++i) value |= uint64_t{source[i]} << (8 * i);
    return value;
}

std::span<const uint8_t> ByteReader::Utf16Characters() {
    const size_t start = position_;
    while (!overran_ && U16() != 0) continue;
    if (overran_) return {};
    return bytes_.subspan(start, position_ - start - sizeof(char16_t));
}

std::string_view ByteReader::AsciiString() {
    const std::span<const uint8_t> rest = bytes_.subspan(position_);
    const size_t length = std::ranges::find(rest, 0) - rest.begin();
    if (Bytes(length + 1).empty()) return {};
    return {reinterpret_cast<const char*>(rest.data()), length};
}

bool TryCopyUtf16(std::span<const uint8_t> characters, std::u16string& text) {
    if (!TryResize(text, characters.size() / sizeof(char16_t))) return false;
    if (!text.empty()) std::memcpy(text.data(), characters.data(), text.size() * sizeof(char16_t));
    return true;
}
