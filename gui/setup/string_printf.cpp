#include "gui/setup/string_printf.h"

#include <algorithm>

#include "engine/core/hii_strings.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/services.h"
#include "platform/uefi/protocols/hii_string.h"

EFI_STATUS FetchHiiString(EFI_HII_HANDLE handle, EFI_STRING_ID id, std::u16string& buffer) {
    std::u16string text;
    const EFI_STATUS status = GetHiiStringInLanguage(handle, id, text);
    if (EFI_ERROR(status)) return status;
    if (!TryReserve(buffer, text.size() + 1)) {
        std::u16string().swap(buffer);
        return EFI_OUT_OF_RESOURCES;
    }
    buffer.assign(text);
    return EFI_SUCCESS;
}

EFI_STATUS SetStringInPackageLanguages(EFI_HII_HANDLE handle, EFI_STRING_ID id, std::u16string_view text) {
    constexpr size_t kLongestText = 2047;
    auto* strings = LocateProtocol<EFI_HII_STRING_PROTOCOL>();
    const std::string languages = GetSupportedLanguages(handle);
    if (!strings || languages.empty()) return EFI_NOT_FOUND;

    const std::u16string stored(text.substr(0, kLongestText));
    for (size_t start = 0; start < languages.size();) {
        const size_t end = std::min(languages.find(';', start), languages.size());
        const std::string language = languages.substr(start, end - start);
        const EFI_STATUS status = strings->SetString(strings, handle, id, language.c_str(), stored.c_str(), nullptr);
        if (EFI_ERROR(status)) return status;
        start = end + 1;
    }
    return EFI_SUCCESS;
}
