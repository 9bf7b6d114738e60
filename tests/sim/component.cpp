/*
 * Helpers shared by the simulated devices and services: failing the test, minting tokens, filling
 * a caller's buffer, converting and formatting text, reading host files. Errors become test
 * failures, not exceptions, so a caller runs on after Violation, or with the empty bytes of a file
 * that did not open. Only the token counter outlives a call.
 */
#include "tests/sim/component.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>

namespace sim {

void Violation(const std::string& what) { ADD_FAILURE() << "Simulated firmware: " << what; }

void* NewToken() {
    static uintptr_t next = 0x0000'4000'0000'0000;
    return reinterpret_cast<void*>(next += 16);
}

EFI_STATUS CopyOut(ByteSpan data, size_t* size, void* buffer) {
    if (!size) return EFI_INVALID_PARAMETER;
    // The size is checked before the pointer, so a null buffer with size 0 is a valid way to ask
    // for the length.
    if (*size < data.size()) {
        *size = data.size();
        return EFI_BUFFER_TOO_SMALL;
    }
    if (!buffer && !data.empty()) return EFI_INVALID_PARAMETER;
    std::copy(data.begin(), data.end(), static_cast<uint8_t*>(buffer));
    *size = data.size();
    return EFI_SUCCESS;
}

std::string ToUtf8(std::u16string_view text) {
    std::string result;
    for (const char16_t c : text) {
        if (c < 0x80) {
            result += static_cast<char>(c);
            continue;
        }
        // U+00E9 takes this branch and becomes C3 A9.
        if (c < 0x800) {
            result += static_cast<char>(0xC0 | c >> 6);
        } else {
            result += static_cast<char>(0xE0 | c >> 12);
            result += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        }
        result += static_cast<char>(0x80 | (c & 0x3F));
    }
    return result;
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string result;
    for (const uint8_t byte : text) {
        // A continuation byte pushes six more bits into the last unit: E2 94 80 grows from 2 to
        // 0x94 to 0x2500.
        if ((byte & 0xC0) == 0x80 && !result.empty()) {
            result.back() = static_cast<char16_t>(result.back() << 6 | (byte & 0x3F));
        } else {
            result += static_cast<char16_t>(byte < 0x80 ? byte : byte & (byte < 0xE0 ? 0x1F : 0x0F));
        }
    }
    return result;
}

std::string GuidText(const EFI_GUID& guid) {
    std::string text;
    // The first three fields lie in memory low byte first, so their indices run backwards; -1
    // stands for a dash.
    for (const int index : {3, 2, 1, 0, -1, 5, 4, -1, 7, 6, -1, 8, 9, -1, 10, 11, 12, 13, 14, 15}) {
        text += index < 0 ? "-" : Printf("%02X", BytesOf(guid)[index]);
    }
    return text;
}

std::string Printf(const char* format, ...) {
    // Longer results are cut to 511 characters.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

Bytes ReadHostFile(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        ADD_FAILURE() << "Cannot read " << path;
        return {};
    }
    std::fseek(file, 0, SEEK_END);
    Bytes bytes(std::ftell(file));
    std::rewind(file);
    if (!bytes.empty()) bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

}  // namespace sim
