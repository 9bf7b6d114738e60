// Lets a driver report the state of its controllers and repair them.
#pragma once

#include "platform/uefi/hii.h"

enum EFI_DRIVER_HEALTH_STATUS : uint32_t {
    EfiDriverHealthStatusHealthy,
    EfiDriverHealthStatusRepairRequired,
    EfiDriverHealthStatusConfigurationRequired,
    EfiDriverHealthStatusFailed,
    EfiDriverHealthStatusReconnectRequired,
    EfiDriverHealthStatusRebootRequired,
};

// A list of these ends with a null handle.
struct EFI_DRIVER_HEALTH_HII_MESSAGE {
    EFI_HII_HANDLE HiiHandle;
    EFI_STRING_ID StringId;
    uint64_t MessageCode;
};

using EFI_DRIVER_HEALTH_REPAIR_NOTIFY = EFI_STATUS (*)(size_t value, size_t limit);

struct EFI_DRIVER_HEALTH_PROTOCOL {
    static constexpr EFI_GUID kGuid = "2A534210-9280-41D8-AE79-CADA01A2B127"_guid;

    EFI_STATUS(*GetHealthStatus)
    (EFI_DRIVER_HEALTH_PROTOCOL* self, EFI_HANDLE controller, EFI_HANDLE child, EFI_DRIVER_HEALTH_STATUS* status,
     EFI_DRIVER_HEALTH_HII_MESSAGE** messages, EFI_HII_HANDLE* form);
    EFI_STATUS(*Repair)
    (EFI_DRIVER_HEALTH_PROTOCOL* self, EFI_HANDLE controller, EFI_HANDLE child, EFI_DRIVER_HEALTH_REPAIR_NOTIFY notify);
};
