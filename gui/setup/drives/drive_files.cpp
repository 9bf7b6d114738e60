#include "gui/setup/drives/drive_files.h"

#include <algorithm>

#include "platform/runtime/fallible.h"
#include "platform/runtime/text.h"

namespace {

constexpr size_t kUsualEntrySize = 288;
constexpr size_t kNameOffset = offsetof(EFI_FILE_INFO, FileName);

enum class ReadResult { kEntry, kEnd, kNoMemory };

// The end comes at the end of the folder, or where it cannot be read further.
ReadResult ReadEntry(const File& folder, PoolBuffer& buffer, DIRECTORY_ENTRY& entry) {
    size_t size = buffer.size();
    EFI_STATUS status = folder->Read(folder.Get(), &size, buffer.data());
    if (size > buffer.size()) {
        if (!buffer.Resize(size)) return ReadResult::kNoMemory;
        status = folder->Read(folder.Get(), &size, buffer.data());
    }
    if (EFI_ERROR(status) || size <= kNameOffset || size > buffer.size()) return ReadResult::kEnd;

    const auto* info = buffer.As<EFI_FILE_INFO>();
    const std::u16string_view name = BoundedText(info->FileName, (size - kNameOffset) / sizeof(char16_t));
    entry.name.clear();
    if (!TryReserve(entry.name, name.size())) return ReadResult::kNoMemory;
    entry.name.assign(name);
    entry.isDirectory = (info->Attribute & EFI_FILE_DIRECTORY) != 0;
    entry.size = info->FileSize;
    entry.time = info->ModificationTime;
    return ReadResult::kEntry;
}

bool IsWanted(const DIRECTORY_ENTRY& entry, const NamePatterns& patterns) {
    const auto matches = [&](std::u16string_view pattern) { return entry.name.find(pattern) != entry.name.npos; };
    return entry.name != u"." && (entry.isDirectory || std::ranges::any_of(patterns, matches));
}

// Doubles the room or gives up. Growing one entry at a time where memory is short would copy a large folder's listing
// once for each entry that follows.
bool Append(DIRECTORY_LISTING& listing, DIRECTORY_ENTRY&& entry) {
    constexpr size_t kFirstRoom = 16;
    if (listing.size() == listing.capacity() &&
        !TryReserve(listing, std::clamp(2 * listing.size(), kFirstRoom, kMostListedEntries))) {
        return false;
    }
    listing.push_back(std::move(entry));
    return true;
}

bool Delete(File file) {
    EFI_FILE_PROTOCOL* handle = file.Release();  // Deleting closes it.
    return handle->Delete(handle) == EFI_SUCCESS;
}

}  // namespace

uint64_t ParseDriveNumber(std::u16string_view path) {
    for (const char16_t* skipped : {u"fs", u" "})
        path.remove_prefix(std::min(path.find_first_not_of(skipped), path.size()));
    uint64_t number = 0;
    for (const char16_t character : path) {
        if (!IsDigit(character)) break;
        const uint64_t digit = character - u'0';
        if (number > (UINT64_MAX - digit) / 10) return UINT64_MAX;
        number = number * 10 + digit;
    }
    return number;
}

File OpenDriveFile(const USB_DRIVE_LIST& list, std::u16string_view path, uint64_t openMode) {
    const uint64_t drive = ParseDriveNumber(path);
    const size_t nameStart = path.find(u'\\');
    if (drive >= list.handles.size() || nameStart == path.npos) return {};
    File file = File::OpenVolume(list.handles[drive]).Open(std::u16string(path.substr(nameStart)).c_str(), openMode);
    if (file && openMode == EFI_FILE_MODE_READ) file->SetPosition(file.Get(), 0);
    return file;
}

PoolBuffer ReadWholeFile(const File& file) {
    if (!file || EFI_ERROR(file->SetPosition(file.Get(), 0))) return {};
    const PoolBuffer stored = file.GetInfo(EFI_FILE_INFO::kGuid);
    const auto* info = stored.As<EFI_FILE_INFO>();
    if (!info) return {};

    PoolBuffer content = PoolBuffer::Allocate(info->FileSize);
    size_t size = content.size();
    if (!content || EFI_ERROR(file->Read(file.Get(), &size, content.data())) || size != content.size()) return {};
    return content;
}

size_t WriteWholeFile(const File& file, std::span<const uint8_t> bytes) {
    size_t size = bytes.size();
    if (!file || bytes.empty() || EFI_ERROR(file->SetPosition(file.Get(), 0))) return 0;
    // Closing would flush as well, but cannot report a failure.
    const bool failed = EFI_ERROR(file->Write(file.Get(), &size, bytes.data())) || EFI_ERROR(file->Flush(file.Get()));
    return failed ? 0 : size;
}

WriteResult ReplaceFile(const USB_DRIVE_LIST& list, std::u16string_view path, std::span<const uint8_t> bytes) {
    // Opening a file keeps its length, so the end of a longer one would stay.
    File old = OpenDriveFile(list, path, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE);
    if (old && !Delete(std::move(old))) return WriteResult::kNotWritten;
    File file = OpenDriveFile(list, path, kCreateFileMode);
    if (!file) return WriteResult::kNotCreated;
    if (WriteWholeFile(file, bytes) == bytes.size()) return WriteResult::kWritten;
    Delete(std::move(file));
    return WriteResult::kNotWritten;
}

EFI_STATUS ListDirectory(const USB_DRIVE_LIST& list, std::u16string_view path, const NamePatterns& patterns,
                         DIRECTORY_LISTING& listing) {
    listing = {};
    const File folder = OpenDriveFile(list, path);
    if (!folder) return EFI_NOT_FOUND;
    PoolBuffer buffer = PoolBuffer::Allocate(kUsualEntrySize);
    if (!buffer) return EFI_OUT_OF_RESOURCES;

    // A listing that does not fit is not shown in part, as if it were whole.
    DIRECTORY_LISTING found;
    DIRECTORY_ENTRY entry{};
    while (found.size() < kMostListedEntries) {
        const ReadResult read = ReadEntry(folder, buffer, entry);
        if (read == ReadResult::kEnd) break;
        if (read == ReadResult::kNoMemory || (IsWanted(entry, patterns) && !Append(found, std::move(entry)))) {
            return EFI_OUT_OF_RESOURCES;
        }
    }
    listing = std::move(found);
    return EFI_SUCCESS;
}
