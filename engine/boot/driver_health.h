// The driver-health page's texts and actions, and the repair of a boot device that fails to load.
#pragma once

#include <optional>
#include <string>

#include "platform/uefi/uefi.h"

struct CONTROL_INFO;
struct EFI_DEVICE_PATH_PROTOCOL;

// Name and state of the n-th driver that reports its health.
std::optional<std::u16string> GetDriverHealthItemText(size_t driverIndex);
// Selects that driver, lists its controllers and publishes their number in "DrvHealthCtrlCnt".
EFI_STATUS RefreshDriverHealthCount(size_t driverIndex);
// Name and present state of the n-th controller of the selected driver.
std::optional<std::u16string> GetControllerNameText(size_t itemIndex);
// Does what the controller's state calls for. `link` is pointed at the driver's form when it needs configuring.
void ProcessDriverHealthItem(CONTROL_INFO* link, size_t itemIndex);

// EFI_SUCCESS when the device is healthy now, so that another try at loading from it is worth while.
EFI_STATUS CheckBootDeviceHealth(const EFI_DEVICE_PATH_PROTOCOL* path);
