// How the loader hands the machine to the board's boot manager once every driver has been started.
#pragma once

#include "platform/uefi/types.h"

struct BootManagerProtocol {
    static constexpr EFI_GUID kGuid = "6B1F93A2-0C58-47D1-BE64-93F27A0D58C1"_guid;

    // Brings up the consoles and the boot options and runs the boot flow. Returns only when that is not possible.
    EFI_STATUS (*Run)();
};
