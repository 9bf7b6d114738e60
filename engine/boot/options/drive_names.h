// Names that tell the user which drive a boot option lives on.
#pragma once

#include <optional>
#include <string>

#include "platform/uefi/uefi.h"

struct EFI_DEVICE_PATH_PROTOCOL;

constexpr uint16_t kNoSataPort = 255;

// Handler of HOOK_ENTER_SETUP.
void NameHardDriveBootOptions();
std::optional<std::u16string> HardDriveOptionName(const EFI_DEVICE_PATH_PROTOCOL* path, const std::u16string& name);

// The whole disk that a partition belongs to.
EFI_HANDLE FindParentBlockIo(EFI_HANDLE handle);
// Empty when no driver names the disk.
std::u16string DriveModelName(EFI_HANDLE disk);
uint16_t SataPortOfDisk(EFI_HANDLE disk);

// " (120MB) " for a path that leads to a drive with a medium; else empty.
std::u16string DriveSizeSuffix(const EFI_DEVICE_PATH_PROTOCOL* path);
void TrimTrailingSpaces(std::u16string& text);
