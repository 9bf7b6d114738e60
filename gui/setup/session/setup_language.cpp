#include "gui/setup/session/setup_language.h"

#include <algorithm>
#include <utility>

#include "engine/boot/languages.h"
#include "engine/core/hii_strings.h"
#include "engine/core/variable_cache.h"
#include "gui/setup/forms/form_pages.h"
#include "gui/setup/items/page_display.h"
#include "platform/uefi/private/variable_indexes.h"

namespace {

size_t gSetupLanguage;
size_t gShownLanguage;

}  // namespace

size_t CurrentLanguageIndex() {
    const auto found = std::ranges::find(gLanguages, GetPlatformLang(), &SetupLanguage::code);
    return found == gLanguages.end() ? 0 : found - gLanguages.begin();
}

void SetSetupLanguage(size_t index) {
    const auto position = static_cast<uint16_t>(index);
    WriteQuestionValue(kLanguageVariable, 0, sizeof(position), &position);
    FollowLanguageChange();
}

void FollowLanguageChange() {
    const size_t language = CurrentLanguageIndex();
    if (std::exchange(gShownLanguage, language) == language) return;
    RefreshAllPageTexts();
    RequestFormRebuild();  // Rows made from templates hold their prompts as texts.
}

void KeepEntryLanguage() { gSetupLanguage = gShownLanguage = CurrentLanguageIndex(); }

void RestoreEntryLanguage() {
    if (CurrentLanguageIndex() != gSetupLanguage) SetSetupLanguage(gSetupLanguage);
    FollowLanguageChange();
}
