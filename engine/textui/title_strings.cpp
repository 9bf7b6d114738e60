#include "engine/textui/title_strings.h"

#include <algorithm>

#include "engine/boot/languages.h"
#include "engine/boot/post/version_line.h"
#include "engine/core/deferred_strings.h"
#include "engine/core/hii_strings.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/print.h"
#include "resources/string_ids.h"

namespace {

// The text of language `index`.
template <typename TextOf>
EFI_STRING_ID NewStringIn(EFI_HII_HANDLE handle, TextOf text) {
    if (gLanguages.empty()) return kNoString;
    const EFI_STRING_ID firstId = SetHiiString(handle, 0, gLanguages.front().wideCode, text(0));
    if (firstId == kNoString) return kNoString;

    // A language may refuse an id that another one made. It then makes one itself, and all the others try that.
    // One that the package lacks can make none either: it is left out, so that the languages after it get the text.
    std::vector<bool> lacking(gLanguages.size());
    EFI_STRING_ID id = firstId;
    size_t maker = 0;
    for (size_t round = 0; round < 2 * gLanguages.size(); ++round) {
        size_t refuser = 0;
        while (refuser < gLanguages.size() &&
               (refuser == maker || lacking[refuser] ||
                SetHiiString(handle, id, gLanguages[refuser].wideCode, text(refuser)) != kNoString)) {
            ++refuser;
        }
        if (refuser == gLanguages.size()) return id;
        const EFI_STRING_ID made = SetHiiString(handle, 0, gLanguages[refuser].wideCode, text(refuser));
        if (made == kNoString) {
            lacking[refuser] = true;
            continue;
        }
        maker = refuser;
        id = made;
    }
    return firstId;
}

// The strings stored so far in this boot by SharedStringAllLanguages.
struct SharedString {
    EFI_HII_HANDLE handle;
    std::u16string text;
    EFI_STRING_ID id;
};
std::vector<SharedString> gSharedStrings;

}  // namespace

EFI_STRING_ID SharedStringAllLanguages(EFI_HII_HANDLE handle, const std::u16string& text) {
    for (const SharedString& shared : gSharedStrings) {
        // A package list that went may have left its handle to another.
        if (shared.handle == handle && shared.text == text && ReusedString(handle, shared.id) == text) return shared.id;
    }
    const EFI_STRING_ID id = NewStringAllLanguages(handle, text);
    // Without room to remember it, the next call stores the text again.
    if (id != kNoString) static_cast<void>(TryAppend(gSharedStrings, SharedString{handle, text, id}));
    return id;
}

EFI_STRING_ID NewStringAllLanguages(EFI_HII_HANDLE handle, std::u16string_view text) {
    if (DefersLanguages()) {
        if (const EFI_STRING_ID id = NewHiiStringShownFirst(handle, text); id != kNoString) return id;
    }
    return NewStringIn(handle, [text](size_t) { return text; });
}

EFI_STRING_ID NewStringEachLanguage(EFI_HII_HANDLE handle, std::span<const std::u16string> texts) {
    if (texts.size() != gLanguages.size()) return kNoString;
    return NewStringIn(handle, [texts](size_t index) { return std::u16string_view(texts[index]); });
}

void UpdateSetupTitleStrings() {
    UpdateVersionStrings();
    for (const SetupLanguage& language : gLanguages) {
        const auto title = HiiGetString(gSetupHiiHandle, STR_SETUP_TITLE, language.wideCode);
        if (!title) return;
        SetHiiString(gSetupHiiHandle, STR_SETUP_TITLE, language.wideCode, Format(*title, kSetupBuildYear));
    }
}
