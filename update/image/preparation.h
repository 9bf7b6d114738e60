// Gets a firmware image ready for flashing: finds it, starts the flash driver inside it, and has that check it.
#pragma once

#include <span>

#include "platform/uefi/private/flash.h"

// The update file in the first capsule that the platform left in memory with one; empty when there is none.
std::span<const uint8_t> FindUpdateCapsule();

// Replaces every installed FlashProtocol with that of the file's driver, if the platform lets that driver load.
// EFI_BAD_BUFFER_SIZE, before anything of the file runs, when its header declares more bytes than it holds.
EFI_STATUS StartCapsuleFlashDriver(std::span<const uint8_t> file);

// `locateStatus` is the result of locating `flash`. EFI_UNSUPPORTED when the driver refuses the file.
EFI_STATUS VerifyFlashImage(const void* file, EFI_STATUS locateStatus, const FlashProtocol* flash);
