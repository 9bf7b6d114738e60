// Questions about the hardware that the information pages ask.
#pragma once

#include "platform/uefi/uefi.h"

struct EFI_DEVICE_PATH_PROTOCOL;

bool IsCpuFamily17hModel08h();
// True for a drive on an AHCI or NVMe controller other than the chipset's own SATA function.
bool CheckStorageController(const EFI_DEVICE_PATH_PROTOCOL* path);
// Either output may be null; both are left alone when the platform does not tell.
EFI_STATUS ReadPlatformKind(uint8_t* kind, bool* flag);
