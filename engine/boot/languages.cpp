#include "engine/boot/languages.h"

#include <algorithm>

#include "engine/core/hii_strings.h"
#include "engine/textui/title_strings.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variables.h"
#include "resources/string_ids.h"

std::vector<SetupLanguage> gLanguages;

namespace {

std::vector<std::string> OfferedLanguageCodes() {
    const PoolBuffer stored = ReadVariable(u"PlatformLangCodes", EFI_GLOBAL_VARIABLE);
    std::string_view list = BoundedText(reinterpret_cast<const char*>(stored.data()), stored.size());
    std::vector<std::string> codes;
    while (!list.empty()) {
        const std::string_view code = list.substr(0, list.find(';'));
        if (!code.empty()) codes.emplace_back(code);
        list.remove_prefix(std::min(code.size() + 1, list.size()));
    }
    if (codes.empty()) codes.push_back(GetPlatformLang());
    return codes;
}

// A language that the driver's strings lack would be named in the fallback language; its code tells them apart.
std::u16string DisplayName(const std::string& code, const std::u16string& wideCode, std::string_view ownLanguages) {
    if (MatchBestLanguage(ownLanguages, {code}).empty()) return wideCode;
    return HiiGetString(gSetupHiiHandle, STR_LANGUAGE_NAME, wideCode).value_or(wideCode);
}

}  // namespace

void InitLanguages() {
    const std::vector<std::string> codes = OfferedLanguageCodes();
    if (std::ranges::equal(codes, gLanguages, {}, {}, &SetupLanguage::code)) return;

    gLanguages.clear();
    const std::string ownLanguages = GetSupportedLanguages(gSetupHiiHandle);
    for (const std::string& code : codes) {
        const std::u16string wideCode = Widen(code);
        gLanguages.push_back({code, wideCode, DisplayName(code, wideCode, ownLanguages), 0});
    }
    // A new string is written in every language of the table, so the table has to be whole first.
    for (SetupLanguage& language : gLanguages) {
        language.nameToken = NewStringAllLanguages(gSetupHiiHandle, language.displayName);
    }
}
