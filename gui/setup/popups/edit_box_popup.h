// The modal popup that asks for one line of text.
#pragma once

#include "platform/uefi/uefi.h"

// The buffer holds `length` characters with the terminator: the text to start from, and after Ok the one entered.
// Without a package list the popup has its own title and prompt.
void RunEditBoxPopup(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID prompt, char16_t* buffer,
                     size_t length);
