// A Config Access protocol that serves plain UEFI variables as buffer varstores, for a form set whose values are kept
// in variables of their own. The engine installs it nowhere.
#pragma once

#include "platform/uefi/protocols/hii_config.h"

// The request names a variable by GUID and name; without OFFSET and WIDTH it asks for all of it.
EFI_STATUS VariableExtractConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL* self, const char16_t* request,
                                 const char16_t** progress, char16_t** results);
// Writes the configuration into the variable, which grows or is created as needed. EFI_NOT_FOUND unless its PATH
// leads to a handle.
EFI_STATUS VariableRouteConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL* self, const char16_t* configuration,
                               const char16_t** progress);

// Its callback answers EFI_UNSUPPORTED to every action.
extern const EFI_HII_CONFIG_ACCESS_PROTOCOL gVariableConfigAccess;
