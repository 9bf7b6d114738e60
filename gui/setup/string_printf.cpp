#include "gui/setup/string_printf.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/deferred_strings.h"
#include "engine/core/hii_protocols.h"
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

namespace {

EFI_STATUS SetStringIn(EFI_HII_STRING_PROTOCOL& strings, EFI_HII_HANDLE handle, EFI_STRING_ID id,
                       std::string_view language, const std::u16string& text) {
    const std::string code(language);
    return strings.SetString(&strings, handle, id, code.c_str(), text.c_str(), nullptr);
}

// The ids that were found in their package once; a package of setup's own keeps its ids while setup runs.
std::vector<std::pair<EFI_HII_HANDLE, EFI_STRING_ID>> gKnownIds;

bool Exists(EFI_HII_STRING_PROTOCOL& strings, EFI_HII_HANDLE handle, EFI_STRING_ID id, const std::string& language) {
    const std::pair known{handle, id};
    if (std::ranges::find(gKnownIds, known) != gKnownIds.end()) return true;
    size_t size = 0;
    const EFI_STATUS status = strings.GetString(&strings, language.c_str(), handle, id, nullptr, &size, nullptr);
    if (status != EFI_BUFFER_TOO_SMALL) return false;
    // Without room to remember it, the next text looks again.
    static_cast<void>(TryAppend(gKnownIds, known));
    return true;
}

}  // namespace

EFI_STATUS SetStringInPackageLanguages(EFI_HII_HANDLE handle, EFI_STRING_ID id, std::u16string_view text) {
    constexpr size_t kLongestText = 2047;
    // The engine's own, located when its packages were registered: readings write texts here several times a second.
    EFI_HII_STRING_PROTOCOL* strings = gHiiString;
    const std::string languages = GetSupportedLanguages(handle);
    if (!strings || languages.empty()) return EFI_NOT_FOUND;

    const std::u16string stored(text.substr(0, kLongestText));
    // Each language gets the text when it is read there, so that a page that is not shown costs no writes.
    if (DefersLanguages()) {
        if (!Exists(*strings, handle, id, ShownLanguage(languages))) return EFI_NOT_FOUND;
        if (DeferString(handle, id, {}, languages, stored)) return EFI_SUCCESS;
    }
    ForgetReusedStrings(handle, id);
    for (size_t start = 0; start < languages.size();) {
        const size_t end = std::min(languages.find(';', start), languages.size());
        const EFI_STATUS status = SetStringIn(*strings, handle, id, {languages.data() + start, end - start}, stored);
        if (EFI_ERROR(status)) return status;
        start = end + 1;
    }
    return EFI_SUCCESS;
}
