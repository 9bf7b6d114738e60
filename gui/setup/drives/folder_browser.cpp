#include "gui/setup/drives/folder_browser.h"

#include <array>

#include "engine/core/hii_strings.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/print.h"
#include "resources/string_ids.h"

namespace {

// A name that wrapped would make the list outgrow its place. Its two ends tell the most.
std::u16string ShownName(const std::u16string& name) {
    constexpr size_t kKeptAtEachEnd = 28;
    if (name.size() <= 2 * kKeptAtEachEnd + 3) return name;
    return name.substr(0, kKeptAtEachEnd) + u"..." + name.substr(name.size() - kKeptAtEachEnd);
}

// At least `width` characters: the digits, with the fill in front.
void AppendNumber(std::u16string& text, uint64_t number, size_t width, char16_t fill) {
    constexpr size_t kMostDigits = 20;
    std::array<char16_t, kMostDigits> digits;
    size_t count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + number % 10);
        number /= 10;
    } while (number != 0);
    if (count < width) text.append(width - count, fill);
    while (count != 0) text.push_back(digits[--count]);
}

// A folder may hold tens of thousands of entries, so its lines are written straight rather than through Format.
std::u16string LineOf(const DIRECTORY_ENTRY& entry) {
    constexpr size_t kTwoDigits = 2, kSizeWidth = 10, kLongestStart = 48;
    const EFI_TIME& time = entry.time;
    const std::u16string name = ShownName(entry.name);
    std::u16string line;
    line.reserve(kLongestStart + name.size());
    AppendNumber(line, time.Month, kTwoDigits, u'0');
    line += u'/';
    AppendNumber(line, time.Day, kTwoDigits, u'0');
    line += u'/';
    AppendNumber(line, time.Year, 0, u'0');
    line += u' ';
    AppendNumber(line, time.Hour, kTwoDigits, u'0');
    line += u':';
    AppendNumber(line, time.Minute, kTwoDigits, u'0');
    if (entry.isDirectory) {
        line += u"          <DIR>        ";
    } else {
        line += u"     ";
        AppendNumber(line, entry.size, kSizeWidth, u' ');
        line += u"        ";
    }
    return line += name;
}

// A drive's root is its own parent.
std::u16string ParentOf(const std::u16string& folder) {
    const size_t separator = folder.rfind(u'\\', folder.size() - 2);
    return separator == folder.npos ? folder : folder.substr(0, separator + 1);
}

}  // namespace

std::u16string ShownPathText(std::u16string_view path) {
    constexpr size_t kLongestShownPath = 64;
    const size_t cut = path.size() > kLongestShownPath ? path.size() - kLongestShownPath : 0;
    return Format(u"%s%s%s", SetupText(STR_PATH_PREFIX), cut ? u"..." : u"", path.substr(cut));
}

EFI_STATUS FolderBrowser::Open(std::u16string path) {
    path_ = std::move(path);
    const EFI_STATUS status = ListDirectory(drives, path_, patterns_, entries_);
    return status == EFI_OUT_OF_RESOURCES ? status : EFI_SUCCESS;
}

bool FolderBrowser::ListAgain() {
    DIRECTORY_LISTING entries;
    if (EFI_ERROR(ListDirectory(drives, path_, patterns_, entries))) return false;
    entries_ = std::move(entries);
    return true;
}

bool FolderBrowser::IsParentLine(size_t line) const { return line < entries_.size() && entries_[line].name == u".."; }

namespace {

// A name from the drive after the path, of the drive's length; nothing when memory is short for it.
std::optional<std::u16string> Joined(std::u16string_view path, std::u16string_view name, std::u16string_view end) {
    std::u16string joined;
    if (!TryReserve(joined, path.size() + name.size() + end.size())) return std::nullopt;
    return joined.append(path).append(name).append(end);
}

}  // namespace

FolderBrowser::Choice FolderBrowser::Choose(size_t line) {
    if (line >= entries_.size()) return {};
    const DIRECTORY_ENTRY& entry = entries_[line];
    if (!entry.isDirectory) return {.file = Joined(path_, entry.name, u"")};
    std::optional<std::u16string> joined = entry.name == u".." ? ParentOf(path_) : Joined(path_, entry.name, u"\\");
    if (!joined) return {.refusal = STR_FOLDER_NOT_OPENED};
    std::u16string folder = std::move(*joined);
    if (folder.size() > kLongestPath) return {.refusal = STR_PATH_TOO_LONG};
    DIRECTORY_LISTING entries;
    if (EFI_ERROR(ListDirectory(drives, folder, patterns_, entries))) return {.refusal = STR_FOLDER_NOT_OPENED};
    path_ = std::move(folder);
    entries_ = std::move(entries);
    return {};
}

std::optional<std::vector<std::u16string>> FolderBrowser::Lines() const {
    // The lines are short, but a folder may hold tens of thousands of entries.
    std::vector<std::u16string> lines;
    if (!TryReserve(lines, entries_.size())) return std::nullopt;
    for (const DIRECTORY_ENTRY& entry : entries_) lines.push_back(LineOf(entry));
    return lines;
}
