// Strings that are written into an HII package in every language.
#pragma once

#include <string_view>

#include "platform/uefi/uefi.h"

// The id of a new string that holds the text in every language of the engine's table; 0xFFFF on failure.
EFI_STRING_ID NewStringAllLanguages(EFI_HII_HANDLE handle, std::u16string_view text);
// Fills the placeholders of the title and version lines with the firmware version and the build year.
void UpdateSetupTitleStrings();
