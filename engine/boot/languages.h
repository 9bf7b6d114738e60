// The languages that setup offers.
#pragma once

#include <string>
#include <vector>

#include "platform/uefi/uefi.h"

struct SetupLanguage {
    std::string code;
    std::u16string wideCode;
    std::u16string displayName;  // In the language itself.
    EFI_STRING_ID nameToken;     // The display name in the driver's package.
};

// Empty until InitLanguages has run.
extern std::vector<SetupLanguage> gLanguages;

// Builds the table from "PlatformLangCodes".
void InitLanguages();
