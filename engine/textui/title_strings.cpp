#include "engine/textui/title_strings.h"

#include <algorithm>

#include "engine/boot/languages.h"
#include "engine/boot/post/version_line.h"
#include "engine/core/hii_strings.h"
#include "platform/runtime/print.h"
#include "resources/string_ids.h"

EFI_STRING_ID NewStringAllLanguages(EFI_HII_HANDLE handle, std::u16string_view text) {
    if (gLanguages.empty()) return kNoString;
    const EFI_STRING_ID firstId = SetHiiString(handle, 0, gLanguages.front().wideCode, text);
    if (firstId == kNoString) return kNoString;

    // A language may refuse an id that another one made. It then makes one itself, and all the others try that.
    // A language that the package has no strings for cannot take the text at all, and must not stop the others.
    const std::string supported = GetSupportedLanguages(handle);
    const auto refuses = [&](const LANGUAGE_ENTRY& language, EFI_STRING_ID id) {
        return !MatchBestLanguage(supported, {language.code}).empty() &&
               SetHiiString(handle, id, language.wideCode, text) == kNoString;
    };
    EFI_STRING_ID id = firstId;
    auto maker = gLanguages.begin();
    for (size_t round = 0; round < gLanguages.size(); ++round) {
        maker = std::ranges::find_if(
            gLanguages, [&](const LANGUAGE_ENTRY& language) { return &language != &*maker && refuses(language, id); });
        if (maker == gLanguages.end()) return id;
        id = SetHiiString(handle, 0, maker->wideCode, text);
        if (id == kNoString) break;
    }
    return firstId;
}

void UpdateSetupTitleStrings() {
    UpdateVersionStrings();
    for (const LANGUAGE_ENTRY& language : gLanguages) {
        const auto title = HiiGetString(gSetupHiiHandle, STR_SETUP_TITLE, language.wideCode);
        if (!title) return;
        SetHiiString(gSetupHiiHandle, STR_SETUP_TITLE, language.wideCode, Format(*title, kSetupBuildYear));
    }
}
