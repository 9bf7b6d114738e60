// The C library's memory and string routines. They move words in plain loops: string instructions are slow on
// uncached memory and under emulation.
#include <cstdint>
#include <cstring>

namespace {

using Word [[gnu::may_alias, gnu::aligned(1)]] = uint64_t;
constexpr size_t kWord = sizeof(Word);
constexpr size_t kBlock = 4 * kWord;

// Reads each block before writing it, so it also serves an overlap with the destination first.
void CopyUp(uint8_t* to, const uint8_t* from, size_t size) {
    for (; size >= kBlock; size -= kBlock, to += kBlock, from += kBlock) {
        const Word* in = reinterpret_cast<const Word*>(from);
        const uint64_t a = in[0], b = in[1], c = in[2], d = in[3];
        Word* out = reinterpret_cast<Word*>(to);
        out[0] = a, out[1] = b, out[2] = c, out[3] = d;
    }
    for (; size >= kWord; size -= kWord, to += kWord, from += kWord) {
        *reinterpret_cast<Word*>(to) = *reinterpret_cast<const Word*>(from);
    }
    while (size-- > 0) *to++ = *from++;
}

void CopyDown(uint8_t* to, const uint8_t* from, size_t size) {
    while (size >= kWord) {
        size -= kWord;
        *reinterpret_cast<Word*>(to + size) = *reinterpret_cast<const Word*>(from + size);
    }
    while (size-- > 0) to[size] = from[size];
}

}  // namespace

extern "C" {

void* memcpy(void* destination, const void* source, size_t size) {
    CopyUp(static_cast<uint8_t*>(destination), static_cast<const uint8_t*>(source), size);
    return destination;
}

void* memmove(void* destination, const void* source, size_t size) {
    const bool upIsSafe = reinterpret_cast<uintptr_t>(destination) - reinterpret_cast<uintptr_t>(source) >= size;
    (upIsSafe ? CopyUp : CopyDown)(static_cast<uint8_t*>(destination), static_cast<const uint8_t*>(source), size);
    return destination;
}

void* memset(void* destination, int value, size_t size) {
    auto* to = static_cast<uint8_t*>(destination);
    const uint64_t pattern = static_cast<uint8_t>(value) * 0x0101010101010101ULL;
    for (; size >= kBlock; size -= kBlock, to += kBlock) {
        Word* out = reinterpret_cast<Word*>(to);
        out[0] = out[1] = out[2] = out[3] = pattern;
    }
    while (size-- > 0) *to++ = static_cast<uint8_t>(value);
    return destination;
}

int memcmp(const void* first, const void* second, size_t size) {
    const auto* a = static_cast<const uint8_t*>(first);
    const auto* b = static_cast<const uint8_t*>(second);
    for (size_t i = 0; i < size; ++i) {
        if (a[i] != b[i]) return a[i] - b[i];
    }
    return 0;
}

void* memchr(const void* memory, int value, size_t size) {
    auto* bytes = static_cast<uint8_t*>(const_cast<void*>(memory));
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] == static_cast<uint8_t>(value)) return bytes + i;
    }
    return nullptr;
}

size_t strlen(const char* text) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

int strncmp(const char* first, const char* second, size_t limit) {
    for (; limit > 0; --limit, ++first, ++second) {
        const int difference = static_cast<uint8_t>(*first) - static_cast<uint8_t>(*second);
        if (difference != 0 || *first == 0) return difference;
    }
    return 0;
}

int strcmp(const char* first, const char* second) { return strncmp(first, second, SIZE_MAX); }

}  // extern "C"
