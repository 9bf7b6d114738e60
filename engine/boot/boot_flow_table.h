// What each boot-flow value makes the boot flow do.
#pragma once

#include "platform/uefi/uefi.h"

struct BOOT_FLOW_ENTRY;
using BootFlowHandler = EFI_STATUS (*)(const BOOT_FLOW_ENTRY& row);

struct BOOT_FLOW_ENTRY {
    uint32_t Value;
    // The page that setup opens with; class 0 names none.
    uint16_t Class = 0;
    uint16_t SubClass = 0;
    uint16_t FormId = 0;
    EFI_STRING_ID MessageToken = 0;
    uint16_t MessageSeconds = 0;  // 0: the message stays.
    bool GotoPage = false;
    bool KeepStatus = false;  // Without it the machine stays in setup.
    bool NoSetupOnFailure = false;
    bool FallbackLoaders = false;
    bool BootImmediately = false;
    BootFlowHandler Handler = nullptr;
};

// Acts on the value in force. EFI_UNSUPPORTED: stay in setup. EFI_NOT_STARTED: boot without waiting for keys.
EFI_STATUS DispatchBootFlow();
// For when nothing has booted. EFI_NOT_STARTED: do not fall back to setup unasked.
EFI_STATUS BootFlowFallback();

// The handler that BOOT_FLOW_PLATFORM_KEY runs.
void SetPlatformKeyHandler(BootFlowHandler handler);
