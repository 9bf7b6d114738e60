// The folder that a page is showing, and the ways out of it.
#pragma once

#include "gui/setup/drives/drive_files.h"
#include "platform/uefi/hii.h"

// The line that tells a page's path: the prefix, and a path too long for the line cut to its end.
std::u16string ShownPathText(std::u16string_view path);

class FolderBrowser {
public:
    static constexpr size_t kLongestPath = 349;

    // The patterns must outlive the browser.
    constexpr explicit FolderBrowser(NamePatterns patterns) : patterns_(patterns) {}

    // The page scans when it opens.
    USB_DRIVE_LIST drives;

    // Goes to a folder such as "fs1:\" and lists it. One that cannot be read is shown as empty; so is one whose
    // listing memory cannot hold, which gives EFI_OUT_OF_RESOURCES.
    EFI_STATUS Open(std::u16string path);
    // False, with the listing kept as it was, when the folder cannot be read now.
    bool ListAgain();
    struct Choice {
        std::optional<std::u16string> file;  // The full path of a chosen file.
        EFI_STRING_ID refusal = 0;           // Why a chosen folder was not entered, if it was not.
    };
    // For a file, its full path. For a folder or "..", goes there, unless its path would pass kLongestPath or it
    // cannot be read: the browser then stays where it is.
    Choice Choose(size_t line);

    // Ends with a backslash.
    const std::u16string& Path() const { return path_; }
    // Date, size or "<DIR>", and name of each entry. Nothing when memory cannot hold the lines.
    std::optional<std::vector<std::u16string>> Lines() const;

private:
    NamePatterns patterns_;
    std::u16string path_;
    DIRECTORY_LISTING entries_;
};
