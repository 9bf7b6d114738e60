#include "gui/setup/session/setup_language.h"

#include <algorithm>
#include <utility>

#include "engine/boot/languages.h"
#include "engine/core/hii_strings.h"
#include "engine/core/variable_cache.h"
#include "gui/setup/forms/form_pages.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/tools/hosted_window.h"
#include "platform/uefi/private/variable_indexes.h"

namespace {

size_t gSetupLanguage;
bool gSetupLanguageKept;  // once in a boot; a save moves it on
size_t gShownLanguage;

}  // namespace

size_t CurrentLanguageIndex() {
    const auto found = std::ranges::find(gLanguages, GetPlatformLang(), &LANGUAGE_ENTRY::code);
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

void KeepEntryLanguage() {
    gSetupLanguage = gShownLanguage = CurrentLanguageIndex();
    gSetupLanguageKept = true;
}

void NoteEntryLanguage() {
    gShownLanguage = CurrentLanguageIndex();
    if (!gSetupLanguageKept) KeepEntryLanguage();
}

void RestoreEntryLanguage() {
    // An input pad that was open for a field of the pages has nothing left to type into.
    HideHostedWindow();
    if (CurrentLanguageIndex() != gSetupLanguage) SetSetupLanguage(gSetupLanguage);
    FollowLanguageChange();
}
