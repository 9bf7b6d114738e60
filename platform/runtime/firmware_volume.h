// Reads sections of firmware files. The results are empty when there is no such section.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/firmware_volume.h"

PoolBuffer ReadFirmwareSection(const EFI_FIRMWARE_VOLUME2_PROTOCOL& volume, const EFI_GUID& file, EFI_SECTION_TYPE type,
                               size_t instance = 0);

// From the first volume that has it.
PoolBuffer ReadFirmwareSection(const EFI_GUID& file, EFI_SECTION_TYPE type = EFI_SECTION_RAW, size_t instance = 0);
