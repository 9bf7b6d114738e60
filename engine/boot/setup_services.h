// The driver's instance of SetupServicesProtocol.
#pragma once

#include "platform/uefi/private/setup_services.h"

// Handler of HOOK_SETUP_READY.
void InstallSetupServices();

// Points into the working cache. EFI_NOT_FOUND for an unknown variable and while there is no cache.
EFI_STATUS FindSetupVariable(const char16_t* name, const EFI_GUID* guid, void** data, size_t* size);
uint8_t ShowMessageBoxByIds(const MSGBOX_TEXTS* texts, uint8_t type);
void LoadStandardDefaults();

// A variable's record in the working cache; null when it is absent or too short.
template <typename T>
T* FindCachedSettings(const char16_t* name = T::kName, const EFI_GUID& guid = T::kGuid) {
    void* data = nullptr;
    size_t size = 0;
    const bool found = !EFI_ERROR(FindSetupVariable(name, &guid, &data, &size));
    return found && size >= sizeof(T) ? static_cast<T*>(data) : nullptr;
}
