// Opens the files that the 2D kit and the image cache ask for. platform/graphics/file_port.h reads and closes them.
#pragma once

#include <optional>

#include "platform/graphics/file_port.h"
#include "platform/runtime/pool.h"

// "file://a.png" is looked for on the driver's own volume, then on the volume that the name may begin with
// ("file://fs2:\a.png"), then on all others. Any other name must be that of a built-in file. Null on failure.
URL_HANDLE* FileOpenUrl(const char* name, uint16_t flags);

// The whole file, in memory that may fail; empty when it cannot be opened, read or held.
PoolBuffer ReadUrlFile(const char* name);

// The file's size and its first bytes, as many as it has up to `count`; none when it cannot be opened, read or held.
struct UrlFileStart {
    uint64_t size;
    PoolBuffer bytes;
};
std::optional<UrlFileStart> ReadUrlFileStart(const char* name, size_t count);

// The font that the build puts into the driver.
std::span<const uint8_t> BuiltInFontBytes();
