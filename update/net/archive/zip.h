// Unpacks the first entry of a ZIP archive.
#pragma once

#include <string>

#include "platform/runtime/pool.h"
#include "platform/uefi/status.h"

struct ZipEntry {
    std::u16string name;  // As the archive gives it, perhaps with folders.
    PoolBuffer data;
};

// EFI_CRC_ERROR for an archive that is damaged in any way, or whose entry has no name or one of over 127 characters.
EFI_STATUS UnzipRom(std::span<const uint8_t> archive, ZipEntry& entry);
