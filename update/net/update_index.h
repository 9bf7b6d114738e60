// The index in which the update server lists the firmware releases of a board.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The download path of a release, its folder, a separator and its file name, fits in 100 UTF-16 units with the
// terminator. An entry whose path line names a longer one is not taken.
inline constexpr size_t kLongestReleasePath = 99;

struct IdexData {
    std::u16string Name;  // Of the file.
    uint64_t Version = 0;
    uint16_t year = 0;  // Since 2000.
    uint8_t month = 0;
    uint8_t day = 0;
    std::u16string ROMPath;  // Its folder, without a closing separator.
};

struct UpdateIndex {
    // The complete entries among the first twenty.
    std::vector<IdexData> entries;
    // The one with the highest version. Its Name is empty when there is none.
    IdexData newest;
};

// Nothing when memory is short for the entries.
std::optional<UpdateIndex> AnalyzeIdx(std::string_view text);
