// The folder that a page is showing, and the ways out of it.
#pragma once

#include "gui/setup/drives/drive_files.h"

class FolderBrowser {
public:
    static constexpr size_t kLongestPath = 349;

    // The patterns must outlive the browser.
    constexpr explicit FolderBrowser(NamePatterns patterns) : patterns_(patterns) {}

    // The page scans when it opens.
    USB_DRIVE_LIST drives;

    // Goes to a folder such as "fs1:\" and lists it. One that cannot be read is shown as empty.
    void Open(std::u16string path);
    void ListAgain() { Open(path_); }
    // For a file, its full path. For a folder or "..", goes there and gives nothing; too deep a folder is refused.
    std::optional<std::u16string> Choose(size_t line);

    // Ends with a backslash.
    const std::u16string& Path() const { return path_; }
    // Date, size or "<DIR>", and name of each entry.
    std::vector<std::u16string> Lines() const;

private:
    NamePatterns patterns_;
    std::u16string path_;
    DIRECTORY_LISTING entries_;
};
