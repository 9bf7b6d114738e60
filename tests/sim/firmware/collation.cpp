#include "tests/sim/firmware/collation.h"

#include <algorithm>

#include "platform/uefi/protocols/unicode_collation.h"
#include "tests/sim/firmware/handles.h"

namespace sim {
namespace {

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c; }
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; }

bool IsInSet(char16_t c, std::u16string_view set) {
    for (size_t i = 0; i < set.size(); ++i) {
        const char16_t first = Upper(set[i]);
        if (i + 2 < set.size() && set[i + 1] == u'-') i += 2;
        if (Upper(c) >= first && Upper(c) <= Upper(set[i])) return true;
    }
    return false;
}

bool Matches(std::u16string_view text, std::u16string_view pattern) {
    if (pattern.empty()) return text.empty();
    if (pattern[0] == u'*')
        return Matches(text, pattern.substr(1)) || (!text.empty() && Matches(text.substr(1), pattern));
    if (text.empty()) return false;
    if (pattern[0] == u'[') {
        const size_t close = pattern.find(u']');
        return close != pattern.npos && IsInSet(text[0], pattern.substr(1, close - 1)) &&
               Matches(text.substr(1), pattern.substr(close + 1));
    }
    return (pattern[0] == u'?' || Upper(pattern[0]) == Upper(text[0])) && Matches(text.substr(1), pattern.substr(1));
}

}  // namespace

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return std::ranges::equal(a, b, {}, Upper, Upper);
}

void InstallUnicodeCollation() {
    static EFI_UNICODE_COLLATION_PROTOCOL protocol;
    protocol.StriColl = [](auto, auto a, auto b) -> intptr_t {
        while (*a && Upper(*a) == Upper(*b)) ++a, ++b;
        return Upper(*a) - Upper(*b);
    };
    protocol.MetaiMatch = [](auto, auto text, auto pattern) { return Matches(text, pattern); };
    protocol.StrLwr = [](auto, char16_t* text) {
        for (; *text; ++text) *text = Lower(*text);
    };
    protocol.StrUpr = [](auto, char16_t* text) {
        for (; *text; ++text) *text = Upper(*text);
    };
    Handles::Get().Install(&protocol);
}

}  // namespace sim
