#include "update/net/update_index.h"

#include <algorithm>

#include "platform/runtime/fallible.h"
#include "platform/runtime/text.h"
#include "update/net/addresses.h"

namespace {

constexpr size_t kMostEntries = 20;
constexpr uint64_t kVersionOfEmptyIndex = 315;
constexpr uint64_t kFirstYear = 2000;
constexpr std::string_view kVersionTag = "<version>", kDateTag = "<release-date>", kPathTag = "<path>";

// The rest of the tag's line. `entry` is moved on to behind the tag.
std::optional<std::string_view> TakeValue(std::string_view& entry, std::string_view tag) {
    const size_t start = entry.find(tag);
    const size_t end = entry.find('\n', start);
    if (end == entry.npos) {
        DebugPrint("can't find %a\n", tag);
        return std::nullopt;
    }
    std::string_view value = entry.substr(0, end).substr(start + tag.size());
    entry.remove_prefix(start + tag.size());
    value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
    if (value.ends_with('\r')) value.remove_suffix(1);
    return value;
}

void ParseReleaseDate(std::string_view date, IdexData& record) {
    const size_t dayEnd = date.find('/');
    if (dayEnd == date.npos) return;
    record.day = static_cast<uint8_t>(DecimalValue(date));
    DebugPrint("Day=%d    ", record.day);
    const size_t monthEnd = date.find('/', dayEnd + 1);
    if (monthEnd == date.npos) return;
    record.month = static_cast<uint8_t>(DecimalValue(date.substr(dayEnd + 1)));
    record.year = static_cast<uint8_t>(DecimalValue(date.substr(monthEnd + 1)) - kFirstYear);
    DebugPrint("Month=%d    Year=%d\n", record.month, record.year);
}

void SplitRomPath(std::string_view path, char separator, IdexData& record) {
    const size_t last = path.rfind(separator);
    record.ROMPath = Widen(path.substr(0, last).substr(path.find(separator)));
    record.Name = Widen(path.substr(last + 1));
}

bool GetPath(std::string_view path, IdexData& record) {
    const char separator = path.find('\\') != path.npos ? '\\' : '/';
    const size_t first = path.find(separator);
    if (first == path.npos) {
        DebugWrite("GetPath: can't find symbol\n");
        return false;
    }
    // Measured on the line as the server sent it, so that a long one is neither copied nor logged.
    if (path.size() - first > kLongestReleasePath) {
        DebugPrint("GetPath: the path has %u characters\n", path.size() - first);
        return false;
    }
    SplitRomPath(path, separator, record);
    DebugPrint("Rom path is %s\nRom name is %s\n", record.ROMPath, record.Name);
    return !record.Name.empty();
}

std::optional<IdexData> ParseEntry(std::string_view entry) {
    IdexData record;
    const std::optional<std::string_view> version = TakeValue(entry, kVersionTag);
    if (!version) return std::nullopt;
    record.Version = DecimalValue(*version);
    DebugPrint("Version=%04d\n", record.Version);
    const std::optional<std::string_view> date = TakeValue(entry, kDateTag);
    if (!date) return std::nullopt;
    ParseReleaseDate(*date, record);
    const std::optional<std::string_view> path = TakeValue(entry, kPathTag);
    if (!path || !GetPath(*path, record)) return std::nullopt;
    return record;
}

}  // namespace

std::optional<UpdateIndex> AnalyzeIdx(std::string_view text) {
    const std::string rule(46, '=');
    DebugPrint("%a\nAnalyzeIdx\n%a\n", rule, rule);
    UpdateIndex index{.newest = {.Version = kVersionOfEmptyIndex}};
    DebugPrint("(**Dataptr).Version :%04d\n", index.newest.Version);

    size_t start = text.find(kVersionTag);
    for (size_t seen = 0; seen < kMostEntries; ++seen) {
        if (start == text.npos) {
            DebugPrint("can't find %a\n", kVersionTag);
            break;
        }
        // An entry ends where the next begins, so that one which lacks a line cannot borrow another release's file.
        const size_t next = text.find(kVersionTag, start + 1);
        std::optional<IdexData> record = ParseEntry(text.substr(0, next).substr(start));
        start = next;
        if (!record) continue;
        const bool isNewest = index.entries.empty() || record->Version > index.newest.Version;
        if (!TryAppend(index.entries, std::move(*record))) {
            DebugWrite("AnalyzeIdx: no memory for the entries\n");
            return std::nullopt;
        }
        if (isNewest) {
            index.newest = index.entries.back();
            DebugPrint("Now version is :%04d\n", index.newest.Version);
        }
    }
    return index;
}
