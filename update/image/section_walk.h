// Finds a file or a section in a firmware image that nobody has vouched for.
#pragma once

#include <span>
#include <vector>

#include "platform/runtime/pool.h"
#include "platform/uefi/firmware_file.h"

// A file or section. It lies in the caller's image or in data that was unpacked on the way, which it keeps alive.
struct ImagePart {
    std::span<const uint8_t> bytes;  // With its header.
    std::span<const uint8_t> body;
    std::vector<PoolBuffer> unpacked;
};

// Searches every volume that starts at a multiple of 4 KB, and the volumes inside them.
EFI_STATUS FindFfsFile(std::span<const uint8_t> image, const EFI_GUID& name, ImagePart& file);

// The first section of that type in the named file or, without a name, in a stream of sections.
EFI_STATUS FindSection(std::span<const uint8_t> buffer, const EFI_GUID* fileName, EFI_SECTION_TYPE type,
                       ImagePart& section);
