// Starts a boot option, a file on any file system or a firmware file.
#pragma once

#include <span>

#include "platform/uefi/uefi.h"

struct EFI_DEVICE_PATH_PROTOCOL;

// `order` is the rest of the boot order, from this option on; it ranks the legacy devices.
EFI_STATUS LaunchBootOption(uint16_t number, std::span<const uint16_t> order = {});
// The boot override; entries are counted in table order.
EFI_STATUS LaunchBootMenuEntry(size_t index);
EFI_STATUS LaunchFilePath(const char16_t* path);
EFI_STATUS LaunchFvFile(const EFI_GUID& name);

EFI_STATUS StartBootOption(const EFI_DEVICE_PATH_PROTOCOL* path, std::span<uint8_t> loadOptions, bool reportFailure);
