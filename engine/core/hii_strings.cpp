#include "engine/core/hii_strings.h"

#include <algorithm>
#include <memory>

#include "engine/boot/languages.h"
#include "engine/core/deferred_strings.h"
#include "engine/core/hii_protocols.h"
#include "engine/core/support.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variables.h"

EFI_HII_HANDLE gSetupHiiHandle = nullptr;

namespace {

std::string gPlatformLang;  // Empty until it is read.

EFI_HII_HANDLE PackageOf(EFI_HII_HANDLE handle) { return handle == kOwnStringsHandle ? gSetupHiiHandle : handle; }

// The protocols stay where they were found: a string is fetched for nearly every row drawn.
bool HaveHiiProtocols() { return gHiiString != nullptr || !EFI_ERROR(LocateHiiProtocols()); }

// Takes the first code off a list of them.
std::string_view TakeLanguage(std::string_view& list) {
    const std::string_view code = list.substr(0, list.find(';'));
    list.remove_prefix(std::min(code.size() + 1, list.size()));
    return code;
}

// An entry suits the candidate when it starts with the whole candidate, or when the two share the candidate's primary
// subtag, as en-GB and en-US do. A later entry that suits replaces an earlier one, until one holds the whole candidate.
std::string_view MatchLanguage(std::string_view supported, std::string_view candidate) {
    const size_t dash = candidate.find('-');
    std::string_view match;
    while (!supported.empty()) {
        const std::string_view entry = TakeLanguage(supported);
        const auto agreed = static_cast<size_t>(std::ranges::mismatch(candidate, entry).in1 - candidate.begin());
        const bool sharesPrimary = dash != std::string_view::npos && dash > 0 && agreed >= dash &&
                                   (entry.size() == dash || entry[dash] == '-');
        if (agreed == 0 || (agreed < candidate.size() && !sharesPrimary)) continue;
        match = entry;
        if (agreed == candidate.size()) break;
    }
    return match;
}

EFI_STATUS ReadString(EFI_HII_HANDLE handle, uint16_t token, const std::string& language, std::u16string& text) {
    // Most strings fit, which saves the database a second search.
    constexpr size_t kFirstTry = 128;
    StoreDeferredString(handle, token, language);
    std::u16string buffer(kFirstTry, 0);
    size_t size = buffer.size() * sizeof(char16_t);
    EFI_STATUS status =
        gHiiString->GetString(gHiiString, language.c_str(), handle, token, buffer.data(), &size, nullptr);
    if (status == EFI_BUFFER_TOO_SMALL) {
        // Another driver's string may be of any length.
        if (!TryResize(buffer, size / sizeof(char16_t) + 1)) return EFI_OUT_OF_RESOURCES;
        status = gHiiString->GetString(gHiiString, language.c_str(), handle, token, buffer.data(), &size, nullptr);
    }
    if (EFI_ERROR(status)) return status;
    const size_t length = std::u16string_view(buffer.c_str()).size();
    if (buffer.size() > kFirstTry) {
        // A long text keeps the block that was taken for it.
        buffer.resize(length);
        text = std::move(buffer);
    } else {
        text.assign(buffer.data(), length);
    }
    return EFI_SUCCESS;
}

EFI_STATUS GetStringTryLanguages(std::string_view languages, EFI_HII_HANDLE handle, uint16_t token,
                                 std::u16string& text) {
    EFI_STATUS status = EFI_INVALID_LANGUAGE;
    while (status == EFI_INVALID_LANGUAGE && !languages.empty()) {
        status = ReadString(handle, token, std::string(TakeLanguage(languages)), text);
    }
    return status;
}

}  // namespace

std::string GetPlatformLang() {
    if (!gPlatformLang.empty()) return gPlatformLang;
    const PoolBuffer stored = ReadVariable(u"PlatformLang", EFI_GLOBAL_VARIABLE);
    const std::string_view code = BoundedText(reinterpret_cast<const char*>(stored.data()), stored.size());
    gPlatformLang = code.empty() ? kDefaultLanguage : code;
    return gPlatformLang;
}

void ForgetPlatformLang() { gPlatformLang.clear(); }

namespace {

// A package list's languages as last read, kept only while the database tells of every string package that comes or
// goes: each string read asks for them, and each answer costs the firmware a walk of the list's packages.
struct KeptLanguages {
    EFI_HII_HANDLE handle;
    std::string list;
};
std::vector<KeptLanguages> gKeptLanguages;
bool gLanguagesWatched = false;

std::string ReadSupportedLanguages(EFI_HII_HANDLE package) {
    // Most lists fit, which saves the database a second walk of the package list.
    constexpr size_t kFirstTry = 64;
    std::string list(kFirstTry, '\0');
    size_t size = list.size();
    EFI_STATUS status = gHiiString->GetLanguages(gHiiString, package, list.data(), &size);
    if (status == EFI_BUFFER_TOO_SMALL) {
        if (!TryResize(list, size)) return {};
        status = gHiiString->GetLanguages(gHiiString, package, list.data(), &size);
    }
    // The copy is cut at the terminator in place, so that it needs no more memory.
    if (EFI_ERROR(status)) return {};
    list.resize(std::string_view(list.c_str()).size());
    return list;
}

}  // namespace

std::string GetSupportedLanguages(EFI_HII_HANDLE handle) {
    const EFI_HII_HANDLE package = PackageOf(handle);
    if (package == nullptr || !HaveHiiProtocols()) return {};
    if (const auto kept = std::ranges::find(gKeptLanguages, package, &KeptLanguages::handle);
        kept != gKeptLanguages.end()) {
        std::string copy;
        if (!TryReserve(copy, kept->list.size())) return {};
        copy.assign(kept->list);
        return copy;
    }
    std::string list = ReadSupportedLanguages(package);
    // A list that could not be read is asked for again next time. Without room to keep it, it is read each time.
    if (!gLanguagesWatched || list.empty()) return list;
    std::string copy;
    if (TryReserve(copy, list.size())) {
        copy.assign(list);
        (void)TryAppend(gKeptLanguages, KeptLanguages{package, std::move(copy)});
    }
    return list;
}

void KeepSupportedLanguages(bool watched) {
    gLanguagesWatched = watched;
    if (!watched) ForgetSupportedLanguages(nullptr);
}

void ForgetSupportedLanguages(EFI_HII_HANDLE handle) {
    if (handle == nullptr) {
        gKeptLanguages = {};
        return;
    }
    std::erase_if(gKeptLanguages, [&](const KeptLanguages& kept) { return kept.handle == handle; });
}

std::string MatchBestLanguage(std::string_view supported, std::initializer_list<std::string_view> candidates) {
    for (const std::string_view candidate : candidates) {
        if (const std::string_view match = MatchLanguage(supported, candidate); !match.empty())
            return std::string(match);
    }
    return {};
}

std::string ShownLanguage(std::string_view supported) {
    std::string_view rest = supported;
    return MatchBestLanguage(supported, {GetPlatformLang(), kDefaultLanguage, TakeLanguage(rest)});
}

EFI_STATUS GetHiiStringBestLanguage(EFI_HII_HANDLE handle, uint16_t token, std::string_view language,
                                    std::u16string& text) {
    const std::string supported = GetSupportedLanguages(handle);
    if (supported.empty()) return EFI_NOT_FOUND;
    // The platform's language costs a variable read, which a language of the caller's own spares.
    std::string best = MatchBestLanguage(supported, {language});
    if (best.empty()) best = ShownLanguage(supported);
    if (best.empty()) return EFI_NOT_FOUND;

    const EFI_STATUS status = ReadString(PackageOf(handle), token, best, text);
    return status == EFI_INVALID_LANGUAGE ? GetStringTryLanguages(supported, PackageOf(handle), token, text) : status;
}

EFI_STATUS GetHiiStringInLanguage(EFI_HII_HANDLE handle, uint16_t token, std::u16string& text) {
    return GetHiiStringBestLanguage(handle, token, {}, text);
}

std::optional<std::u16string> HiiGetString(EFI_HII_HANDLE handle, uint16_t token, std::u16string_view language) {
    if (token == 0 || token == kNoString || PackageOf(handle) == nullptr) return std::nullopt;
    std::u16string text;
    if (!EFI_ERROR(GetHiiStringBestLanguage(handle, token, Narrow(language), text))) return text;
    if (gHiiString != nullptr &&
        !EFI_ERROR(ReadString(PackageOf(handle), token, std::string(kDefaultLanguage), text))) {
        return text;
    }
    return std::nullopt;
}

std::u16string HiiText(EFI_HII_HANDLE handle, uint16_t token) { return HiiGetString(handle, token).value_or(u""); }

std::u16string SetupText(uint16_t token) { return HiiText(gSetupHiiHandle, token); }

namespace {

struct KnownString {
    EFI_HII_HANDLE package;
    uint16_t token;
    std::u16string text;
};
size_t gReuseScopes;
std::vector<KnownString> gKnownStrings;

// Without room to keep it, the string is read again next time.
void NoteKnownString(EFI_HII_HANDLE package, uint16_t token, std::u16string_view text) {
    if (gReuseScopes == 0) return;
    ForgetReusedStrings(package, token);
    KnownString known{package, token, {}};
    if (!TryReserve(known.text, text.size())) return;
    known.text.assign(text);
    static_cast<void>(TryAppend(gKnownStrings, std::move(known)));
}

}  // namespace

StringReuse::StringReuse() { ++gReuseScopes; }

StringReuse::~StringReuse() {
    if (--gReuseScopes == 0) ForgetReusedStrings();
}

std::optional<std::u16string> ReusedString(EFI_HII_HANDLE handle, uint16_t token) {
    const EFI_HII_HANDLE package = PackageOf(handle);
    const auto known = std::ranges::find_if(
        gKnownStrings, [&](const KnownString& each) { return each.package == package && each.token == token; });
    if (known != gKnownStrings.end()) return known->text;
    std::optional<std::u16string> text = HiiGetString(handle, token);
    // A string that is missing or could not be read is asked for again.
    if (text) NoteKnownString(package, token, *text);
    return text;
}

void ForgetReusedStrings(EFI_HII_HANDLE handle, uint16_t token) {
    if (handle == nullptr) {
        gKnownStrings = {};
        return;
    }
    std::erase_if(gKnownStrings, [&](const KnownString& known) {
        return known.package == PackageOf(handle) && (token == 0 || known.token == token);
    });
}

namespace {

// Typed passwords pass through here, so the copy is wiped when it goes.
class TerminatedText {
public:
    TerminatedText() = default;
    TerminatedText(const TerminatedText&) = delete;
    TerminatedText& operator=(const TerminatedText&) = delete;
    ~TerminatedText() { FreeStringSecure(text_); }

    // Null when memory is short: another driver's text may be of any length.
    static std::unique_ptr<TerminatedText> Of(std::u16string_view text) {
        auto copy = TryMakeUnique<TerminatedText>();
        if (!copy || !TryReserve(copy->text_, text.size())) return nullptr;
        copy->text_.assign(text);
        return copy;
    }

    const char16_t* get() const { return text_.c_str(); }

private:
    std::u16string text_;
};

// In a language that the package has.
uint16_t StoreInLanguage(EFI_HII_HANDLE handle, uint16_t token, const std::string& language,
                         const TerminatedText& text) {
    if (token != 0) {
        // What is still owed under the id goes first, so that it cannot come after this text.
        StoreDeferredString(PackageOf(handle), token);
        ForgetReusedStrings(handle, token);
    }
    const EFI_STATUS status =
        token != 0 ? gHiiString->SetString(gHiiString, PackageOf(handle), token, language.c_str(), text.get(), nullptr)
                   : gHiiString->NewString(gHiiString, PackageOf(handle), &token, language.c_str(), nullptr, text.get(),
                                           nullptr);
    return EFI_ERROR(status) ? kNoString : token;
}

// In the package's language that best matches `language`.
uint16_t StoreString(EFI_HII_HANDLE handle, uint16_t token, std::u16string_view language, const TerminatedText& text) {
    const std::string best = MatchBestLanguage(GetSupportedLanguages(handle), {Narrow(language)});
    return best.empty() ? kNoString : StoreInLanguage(handle, token, best, text);
}

}  // namespace

uint16_t SetHiiString(EFI_HII_HANDLE handle, uint16_t token, std::u16string_view language, std::u16string_view text) {
    const std::unique_ptr<TerminatedText> terminated = TerminatedText::Of(text);
    return terminated ? StoreString(handle, token, language, *terminated) : kNoString;
}

uint16_t SetHiiStringAllLanguages(EFI_HII_HANDLE handle, uint16_t token, std::u16string_view text) {
    // One copy for all languages: where there is no memory for it, every language keeps its old text.
    const std::unique_ptr<TerminatedText> terminated = TerminatedText::Of(text);
    if (!terminated) return kNoString;
    for (const SetupLanguage& language : gLanguages) {
        const uint16_t result = StoreString(handle, token, language.wideCode, *terminated);
        if (result != kNoString) token = result;
    }
    return token != 0 ? token : kNoString;
}

namespace {

uint16_t StoreShownFirst(EFI_HII_HANDLE handle, std::u16string_view text, std::optional<STRING_SOURCE> source) {
    const std::string supported = GetSupportedLanguages(handle);
    const std::string shown = ShownLanguage(supported);
    const std::unique_ptr<TerminatedText> terminated = TerminatedText::Of(text);
    if (shown.empty() || !terminated) return kNoString;
    const uint16_t id = StoreInLanguage(handle, 0, shown, *terminated);
    if (id == kNoString) return kNoString;

    // The table's languages as the package names them.
    std::string owed;
    bool kept = true;
    for (const SetupLanguage& language : gLanguages) {
        const std::string code = MatchBestLanguage(supported, {Narrow(language.wideCode)});
        if (code.empty() || code == shown) continue;
        kept = kept && (owed.empty() || TryAppend(owed, ';')) && TryAppend(owed, std::string_view(code));
    }
    if (kept && DeferString(PackageOf(handle), id, shown, owed, text, source)) {
        NoteKnownString(PackageOf(handle), id, text);
        return id;
    }
    for (const SetupLanguage& language : gLanguages) {
        const std::string code = MatchBestLanguage(supported, {Narrow(language.wideCode)});
        if (code.empty() || code == shown) continue;
        if (!source) {
            StoreInLanguage(handle, id, code, *terminated);
        } else if (const auto copied = TerminatedText::Of(CopiedText(text, source, code))) {
            StoreInLanguage(handle, id, code, *copied);
        }
    }
    return id;
}

}  // namespace

uint16_t NewHiiStringShownFirst(EFI_HII_HANDLE handle, std::u16string_view text) {
    return StoreShownFirst(handle, text, std::nullopt);
}

uint16_t CopyHiiStringShownFirst(EFI_HII_HANDLE handle, std::u16string_view text, EFI_HII_HANDLE source,
                                 uint16_t sourceId) {
    return StoreShownFirst(handle, text, STRING_SOURCE{PackageOf(source), sourceId});
}

uint16_t SetPackageString(EFI_HII_HANDLE handle, uint16_t token, std::u16string_view text, bool* everywhere) {
    const std::unique_ptr<TerminatedText> terminated = TerminatedText::Of(text);
    const std::string supported = terminated ? GetSupportedLanguages(handle) : std::string();
    bool stored = !supported.empty();
    // The package's own languages need no matching against its list.
    for (std::string_view rest = supported; !rest.empty();) {
        const std::string_view language = TakeLanguage(rest);
        if (language.empty()) continue;
        const uint16_t result = StoreInLanguage(handle, token, std::string(language), *terminated);
        if (result != kNoString) token = result;
        stored = stored && result != kNoString;
    }
    if (everywhere != nullptr) *everywhere = stored;
    return terminated && token != 0 ? token : kNoString;
}
