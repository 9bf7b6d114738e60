#include "engine/core/deferred_strings.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/hii_protocols.h"
#include "engine/core/hii_strings.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/text.h"

namespace {

// RFC 4646 codes are far shorter; a longer one is no language the database knows.
constexpr size_t kLongestLanguageCode = 35;

struct OwedString {
    EFI_HII_HANDLE handle;
    uint16_t id;
    std::string shownIn;    // where the text went at once; empty when it went nowhere yet
    std::string languages;  // still without it, separated by ';'
    std::u16string text;
    std::optional<STRING_SOURCE> source;
};

size_t gDeferringScopes;
std::vector<OwedString> gOwed;

bool Owes(std::string_view languages, std::string_view language) {
    while (!languages.empty()) {
        const std::string_view code = languages.substr(0, languages.find(';'));
        if (code == language) return true;
        languages.remove_prefix(std::min(code.size() + 1, languages.size()));
    }
    return false;
}

// A package that a driver replaced meanwhile may use the id for another text, which must stay.
bool StillHolds(const OwedString& owed) {
    if (owed.shownIn.empty()) return true;
    std::u16string held;
    if (!TryResize(held, owed.text.size() + 1)) return false;
    size_t size = held.size() * sizeof(char16_t);
    const EFI_STATUS status =
        gHiiString->GetString(gHiiString, owed.shownIn.c_str(), owed.handle, owed.id, held.data(), &size, nullptr);
    return !EFI_ERROR(status) && std::u16string_view(held.c_str()) == owed.text;
}

EFI_STATUS StoreIn(const OwedString& owed, std::string_view code, const std::u16string& text) {
    std::array<char, kLongestLanguageCode + 1> language{};
    if (code.size() > kLongestLanguageCode) return EFI_INVALID_LANGUAGE;
    code.copy(language.data(), code.size());
    return gHiiString->SetString(gHiiString, owed.handle, owed.id, language.data(), text.c_str(), nullptr);
}

void Store(const OwedString& owed) {
    if (!gHiiString || !StillHolds(owed)) return;
    for (std::string_view rest = owed.languages; !rest.empty();) {
        const std::string_view code = rest.substr(0, rest.find(';'));
        rest.remove_prefix(std::min(code.size() + 1, rest.size()));
        if (code.empty()) continue;
        // A language that refuses keeps its old text, and so do the ones after it, as if the text had come at once.
        const EFI_STATUS status = owed.source ? StoreIn(owed, code, CopiedText(owed.text, owed.source, code))
                                              : StoreIn(owed, code, owed.text);
        if (EFI_ERROR(status)) return;
    }
}

// Takes the language off the list in place.
void RemoveLanguage(std::string& languages, std::string_view language) {
    for (size_t start = 0; start < languages.size();) {
        const size_t end = std::min(languages.find(';', start), languages.size());
        if (std::string_view(languages).substr(start, end - start) == language) {
            languages.erase(start, std::min(end + 1, languages.size()) - start);
            return;
        }
        start = end + 1;
    }
}

}  // namespace

DeferredLanguages::DeferredLanguages() { ++gDeferringScopes; }

DeferredLanguages::~DeferredLanguages() {
    if (--gDeferringScopes == 0) StoreDeferredStrings();
}

bool DefersLanguages() { return gDeferringScopes != 0; }

bool DeferString(EFI_HII_HANDLE handle, uint16_t id, std::string_view shownIn, std::string_view languages,
                 std::u16string_view text, std::optional<STRING_SOURCE> source) {
    // The language shown may still hold the old text until the new one is read there.
    ForgetReusedStrings(handle, id);
    // The new text replaces what was owed before, even when it cannot be kept: the caller then stores it everywhere.
    const auto held =
        std::ranges::find_if(gOwed, [&](const OwedString& each) { return each.handle == handle && each.id == id; });
    if (held != gOwed.end()) gOwed.erase(held);
    OwedString owed{handle, id, {}, {}, {}, source};
    if (!TryReserve(owed.shownIn, shownIn.size()) || !TryReserve(owed.languages, languages.size()) ||
        !TryReserve(owed.text, text.size())) {
        return false;
    }
    owed.shownIn.assign(shownIn);
    for (std::string_view rest = languages; !rest.empty();) {
        const std::string_view code = rest.substr(0, rest.find(';'));
        rest.remove_prefix(std::min(code.size() + 1, rest.size()));
        if (code.empty() || code == shownIn || Owes(owed.languages, code)) continue;
        // Never longer than the list, for which there is room.
        if (!owed.languages.empty()) owed.languages.push_back(';');
        owed.languages.append(code);
    }
    owed.text.assign(text);
    return owed.languages.empty() || TryAppend(gOwed, std::move(owed));
}

void StoreDeferredString(EFI_HII_HANDLE handle, uint16_t id, std::string_view language) {
    const auto owing = [&](const OwedString& owed) {
        return owed.handle == handle && owed.id == id && (language.empty() || Owes(owed.languages, language));
    };
    auto held = std::ranges::find_if(gOwed, owing);
    if (held == gOwed.end()) return;
    if (!language.empty() && gHiiString && StillHolds(*held)) {
        // Only the language that is read: the others may never be. Reading a copy's source may store what the source
        // owes, which moves the entries: so the text is read first.
        std::optional<std::u16string> copied;
        if (held->source) {
            copied = CopiedText(held->text, held->source, language);
            held = std::ranges::find_if(gOwed, owing);
            if (held == gOwed.end()) return;
        }
        if (EFI_ERROR(StoreIn(*held, language, copied ? *copied : held->text))) {
            gOwed.erase(held);
            return;
        }
        RemoveLanguage(held->languages, language);
        if (held->shownIn.empty() && TryReserve(held->shownIn, language.size())) held->shownIn.assign(language);
        if (std::ranges::all_of(held->languages, [](char c) { return c == ';'; })) gOwed.erase(held);
        return;
    }
    const OwedString owed = std::move(*held);
    gOwed.erase(held);
    Store(owed);
}

std::u16string CopiedText(std::u16string_view text, std::optional<STRING_SOURCE> source, std::string_view language) {
    if (!source) return std::u16string(text);
    return HiiGetString(source->handle, source->id, Widen(language)).value_or(std::u16string(text));
}

const std::u16string* DeferredText(EFI_HII_HANDLE handle, uint16_t id) {
    const auto held =
        std::ranges::find_if(gOwed, [&](const OwedString& owed) { return owed.handle == handle && owed.id == id; });
    return held == gOwed.end() ? nullptr : &held->text;
}

void StoreDeferredStrings() {
    // Taken out first: a store that reads a string must not find its own entry.
    std::vector<OwedString> owed;
    owed.swap(gOwed);
    for (const OwedString& each : owed) Store(each);
}
