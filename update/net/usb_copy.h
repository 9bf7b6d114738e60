// Leaves a downloaded file on the USB drives.
#pragma once

#include <span>
#include <string>

#include "platform/uefi/types.h"

// Writes the file to the root folder of each, in place of any with that name. The result is that of the last drive.
EFI_STATUS CopyFileToUSB(const std::u16string& name, std::span<const uint8_t> content);
