// The Unicode Collation 2 protocol, for English.
#pragma once

#include <string_view>

namespace sim {

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b);
void InstallUnicodeCollation();

}  // namespace sim
