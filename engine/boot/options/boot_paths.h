// Completes the short device paths that boot options may hold, and shows a path as text.
#pragma once

#include <string>

#include "platform/runtime/device_path.h"

// The whole path for one that starts at a partition; null when no drive has that partition.
DevicePathPtr ExpandHardDrivePath(const EFI_DEVICE_PATH_PROTOCOL* path);

// For a path that starts with a USB class or serial-number node: a file system on a matching device from which the
// removable-media loader loads. Null when there is none.
EFI_HANDLE ResolveUsbBootDevice(const EFI_DEVICE_PATH_PROTOCOL* path);

// Loads a boot loader. An image that the firmware loads but forbids to start is unloaded again.
EFI_STATUS LoadBootImage(const EFI_DEVICE_PATH_PROTOCOL* path, EFI_HANDLE* image);

// A short form for the user's eyes, at most 511 characters.
std::u16string DevicePathToText(const EFI_DEVICE_PATH_PROTOCOL* path);
