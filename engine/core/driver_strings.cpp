#include "engine/core/driver_strings.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/hii_strings.h"
#include "engine/core/support.h"
#include "platform/runtime/fallible.h"

namespace {

struct DriverString {
    EFI_HII_HANDLE handle;
    uint16_t id;
    bool lent = false;
    // Nothing when the text is not known, and the string must be written before it is lent.
    std::optional<std::u16string> text;
};

std::vector<DriverString> gStrings;

void Forget(std::optional<std::u16string>& text) {
    if (text) FreeStringSecure(*text);
    text.reset();
}

DriverString* Find(EFI_HII_HANDLE handle, uint16_t id) {
    const auto found = std::ranges::find_if(
        gStrings, [&](const DriverString& string) { return string.handle == handle && string.id == id; });
    return found != gStrings.end() ? &*found : nullptr;
}

// Without room for the copy the text is not known.
void Remember(DriverString& string, std::u16string_view text) {
    Forget(string.text);
    if (TryReserve(string.text.emplace(), text.size())) {
        string.text->assign(text);
    } else {
        string.text.reset();
    }
}

// False when the text is not known to stand in every language of the package afterwards.
bool Write(DriverString& string, std::u16string_view text) {
    Forget(string.text);
    bool everywhere = false;
    if (SetPackageString(string.handle, string.id, text, &everywhere) == kNoString || !everywhere) return false;
    Remember(string, text);
    return true;
}

uint16_t Lend(EFI_HII_HANDLE handle, std::u16string_view text) {
    const auto isFree = [&](const DriverString& string) { return string.handle == handle && !string.lent; };
    const auto holdsText = [&](const DriverString& string) { return isFree(string) && string.text == text; };
    auto found = std::ranges::find_if(gStrings, holdsText);
    if (found == gStrings.end()) {
        found = std::ranges::find_if(gStrings, isFree);
        // A string that could not take the text is no longer used.
        if (found != gStrings.end() && !Write(*found, text)) {
            Forget(found->text);
            gStrings.erase(found);
            found = gStrings.end();
        }
    }
    if (found != gStrings.end()) {
        found->lent = true;
        return found->id;
    }

    bool everywhere = false;
    const uint16_t id = SetPackageString(handle, 0, text, &everywhere);
    if (id == kNoString) return kNoString;
    // Without room to keep it the string still serves this exchange.
    if (TryAppend(gStrings, DriverString{handle, id, true}) && everywhere) Remember(gStrings.back(), text);
    return id;
}

}  // namespace

BorrowedDriverString::BorrowedDriverString(EFI_HII_HANDLE handle, std::u16string_view text)
    : handle_(handle), id_(Lend(handle, text)) {}

BorrowedDriverString::~BorrowedDriverString() {
    if (DriverString* string = Find(handle_, id_)) string->lent = false;
}

void BorrowedDriverString::NoteText(const std::optional<std::u16string>& text) {
    DriverString* string = Find(handle_, id_);
    if (string == nullptr) return;
    if (text) {
        Remember(*string, *text);
    } else {
        Forget(string->text);
    }
}

void BorrowedDriverString::Blank() {
    DriverString* string = Find(handle_, id_);
    if (string == nullptr) {
        if (id_ != kNoString) SetPackageString(handle_, id_, u"");
        return;
    }
    if (!Write(*string, u"")) Forget(string->text);
}

void ForgetDriverStrings(EFI_HII_HANDLE handle) {
    std::erase_if(gStrings, [&](DriverString& string) {
        if (handle != nullptr && string.handle != handle) return false;
        Forget(string.text);
        return true;
    });
}
