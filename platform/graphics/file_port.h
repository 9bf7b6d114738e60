// What the 2D kit needs of files. The toolkit defines these functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/uefi/uefi.h"

struct URL_HANDLE;

inline constexpr uint16_t FILE_OPEN_READ = 1;
inline constexpr uint16_t FILE_OPEN_WRITE = 2;
inline constexpr uint32_t FILE_SEEK_START = 0;
inline constexpr uint32_t FILE_SEEK_CURRENT = 1;
inline constexpr uint32_t FILE_SEEK_END = 2;

// The name under which the font of last resort is opened.
inline constexpr char kBuiltInFontName[] = "DroidSans.ttf";

// Opens a "file://" name or a built-in file for reading; null on failure.
URL_HANDLE* sk_fopen(const char* name, uint16_t flags);
void sk_fclose(URL_HANDLE* handle);
// Returns `count`, or 0 when that many bytes cannot be read.
size_t FileRead(URL_HANDLE* handle, void* buffer, size_t count);
EFI_STATUS FileSeek(URL_HANDLE* handle, uint64_t offset, uint32_t whence);
size_t FileSize(const URL_HANDLE* handle);
// The bytes of a built-in file, which stay valid after it is closed; empty for any other file.
std::span<const uint8_t> BuiltInFileBytes(const URL_HANDLE* handle);
