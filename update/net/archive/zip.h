// Unpacks the first entry of a ZIP archive.
#pragma once

#include <string>

#include "platform/runtime/pool.h"
#include "platform/uefi/status.h"

struct ZipEntry {
    std::u16string name;  // As the archive gives it, perhaps with folders.
    PoolBuffer data;
};

// EFI_CRC_ERROR for an archive that is damaged in any way, whose entry has no name or one of over 127 characters, or
// whose entry would unpack to more than an update file for the board's flash chip can hold.
EFI_STATUS UnzipRom(std::span<const uint8_t> archive, ZipEntry& entry);
