// Files and folders by paths of the form fs1:\folder\name. Nothing here shows a message.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "gui/setup/drives/drive_list.h"
#include "platform/runtime/file.h"

constexpr uint64_t kCreateFileMode = EFI_FILE_MODE_CREATE | EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE;

// The N of "fsN:"; all ones when it is too large.
uint64_t ParseDriveNumber(std::u16string_view path);

File OpenDriveFile(const USB_DRIVE_LIST& list, std::u16string_view path, uint64_t openMode = EFI_FILE_MODE_READ);

// Empty unless all of the file was read.
PoolBuffer ReadWholeFile(const File& file);

// Writes from the file's start. The number of bytes that reached the drive: anything but bytes.size() is a failure.
[[nodiscard]] size_t WriteWholeFile(const File& file, std::span<const uint8_t> bytes);

enum class WriteResult { kWritten, kNotCreated, kNotWritten };

// Makes a file with just these bytes in place of any of that name. What could not be written whole is not left behind.
WriteResult ReplaceFile(const USB_DRIVE_LIST& list, std::u16string_view path, std::span<const uint8_t> bytes);

struct DIRECTORY_ENTRY {
    std::u16string name;
    bool isDirectory;
    uint64_t size;
    EFI_TIME time;  // of the last change
};

using DIRECTORY_LISTING = std::vector<DIRECTORY_ENTRY>;
using NamePatterns = std::array<std::u16string_view, 2>;

// A list shows no more rows than its 16-bit row numbers reach; a folder that never ends stops there as well.
constexpr size_t kMostListedEntries = UINT16_MAX;

// The folders, with ".." but without ".", and the files whose name contains either pattern, the first
// kMostListedEntries of them. EFI_NOT_FOUND when the folder cannot be read, EFI_OUT_OF_RESOURCES when its listing does
// not fit in the memory left; the listing is then empty.
EFI_STATUS ListDirectory(const USB_DRIVE_LIST& list, std::u16string_view path, const NamePatterns& patterns,
                         DIRECTORY_LISTING& listing);
