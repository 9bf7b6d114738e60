// One language's strings of a package list, read from and written as an HII string package.
#pragma once

#include <map>
#include <optional>

#include "platform/uefi/hii.h"
#include "tests/sim/component.h"

namespace sim {

struct StringTable {
    std::string language;
    std::map<uint16_t, std::u16string> strings;
    // Takes no blank for an id that another language makes, and so refuses to be given a text for it.
    bool numbersApart = false;

    static std::optional<StringTable> Parse(ByteSpan package);
    Bytes ToPackage() const;
    uint16_t LastId() const { return strings.empty() ? 0 : strings.rbegin()->first; }
    bool Speaks(const char* code) const;
};

// Building blocks for tests that publish packages of their own. Strings get the ids 1, 2, 3 and so on.
Bytes HiiPackage(uint8_t type, ByteSpan body);
Bytes HiiStringPackage(const std::string& language, const std::vector<std::u16string>& strings);
Bytes HiiPackageList(const EFI_GUID& guid, const std::vector<Bytes>& packages);

}  // namespace sim
