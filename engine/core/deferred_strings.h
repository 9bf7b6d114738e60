// Texts that go into every language of a package, stored at once only in the language that is shown. Each string
// written makes the firmware rebuild that language's strings, and most of these texts, a reading written every second
// among them, are never read in another language: the others get the text when a read asks for it there, or when the
// graphical setup ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/uefi/uefi.h"

// While one stands, texts may be deferred; the last one to go stores what is still owed.
class DeferredLanguages {
public:
    DeferredLanguages();
    ~DeferredLanguages();
    DeferredLanguages(const DeferredLanguages&) = delete;
    DeferredLanguages& operator=(const DeferredLanguages&) = delete;
};

bool DefersLanguages();

// A string whose text a copy of it takes in each language, as the source reads there when the copy is stored.
struct STRING_SOURCE {
    EFI_HII_HANDLE handle;
    uint16_t id;
};

// The caller has stored the text in `shownIn`, or nowhere yet when it is empty; the others of `languages`, the
// package's own codes separated by ';', get it later: the same text, or for a copy the source's text in that language
// (the same text where the source has none). The text replaces whatever was owed for the id. False when memory is short
// to keep it: the caller then stores it in the others now.
bool DeferString(EFI_HII_HANDLE handle, uint16_t id, std::string_view shownIn, std::string_view languages,
                 std::u16string_view text, std::optional<STRING_SOURCE> source = std::nullopt);
// The text of a copy in that language, as DeferString describes it; the text itself for a string that is no copy.
std::u16string CopiedText(std::u16string_view text, std::optional<STRING_SOURCE> source, std::string_view language);

// Before the string is read in `language`, which then gets it; empty: before it is written otherwise, and every
// language gets it.
void StoreDeferredString(EFI_HII_HANDLE handle, uint16_t id, std::string_view language = {});
// The text still owed under the id, or null.
const std::u16string* DeferredText(EFI_HII_HANDLE handle, uint16_t id);
void StoreDeferredStrings();
