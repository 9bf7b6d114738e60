// Strings that are written into an HII package in every language.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/uefi/uefi.h"

// The id of a new string that holds the text in every language of the engine's table; 0xFFFF on failure.
EFI_STRING_ID NewStringAllLanguages(EFI_HII_HANDLE handle, std::u16string_view text);
// The same, but a string that an earlier call of this one stored in this boot, where it still holds the text, serves
// again: texts that come back each time a page is built need no new strings, and each string written costs time.
EFI_STRING_ID SharedStringAllLanguages(EFI_HII_HANDLE handle, const std::u16string& text);
// The same with a text of its own for each language of the table, in the table's order.
EFI_STRING_ID NewStringEachLanguage(EFI_HII_HANDLE handle, std::span<const std::u16string> texts);
// Fills the placeholders of the title and version lines with the firmware version and the build year.
void UpdateSetupTitleStrings();
