// The driver's instance of SetupServicesProtocol.
#pragma once

#include "platform/uefi/private/setup_services.h"

// Handler of HOOK_SETUP_READY.
void InstallSetupServices();

// Points into the working cache. EFI_NOT_FOUND for an unknown variable and while there is no cache.
EFI_STATUS FindSetupVariable(const char16_t* name, const EFI_GUID* guid, void** data, size_t* size);
uint8_t ShowMessageBoxByIds(const MSGBOX_TEXTS* texts, uint8_t type);
void LoadStandardDefaults();
