// The driver and the board are shared libraries here. Putting their data back makes each boot start from a fresh image.
#pragma once

#include "platform/uefi/uefi.h"

namespace sim {

EFI_IMAGE_ENTRY_POINT BoardEntry();
EFI_IMAGE_ENTRY_POINT DriverEntry();

// Remembers the images' data as loaded. Called once, before any of their code has run.
void SnapshotImageData();
void RestoreImageData();
bool IsImageCode(const void* address);

}  // namespace sim
