// Reads a string into a buffer that its caller keeps, and stores a computed text under a string id, for the places
// that show texts by their ids.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/print.h"
#include "platform/uefi/uefi.h"

// In the current language. The buffer keeps its room from one call to the next; when it cannot grow it is emptied
// and released, and the result is EFI_OUT_OF_RESOURCES. On any other failure it is left as it was.
EFI_STATUS FetchHiiString(EFI_HII_HANDLE handle, EFI_STRING_ID id, std::u16string& buffer);

// In every language of the package list, cut to 2047 characters. The first failure ends the walk and is the result.
EFI_STATUS SetStringInPackageLanguages(EFI_HII_HANDLE handle, EFI_STRING_ID id, std::u16string_view text);

template <typename... Arguments>
EFI_STATUS SetStringPrintf(EFI_HII_HANDLE handle, EFI_STRING_ID id, const char16_t* format,
                           const Arguments&... arguments) {
    return SetStringInPackageLanguages(handle, id, Format(format, arguments...));
}
