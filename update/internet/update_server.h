// What is asked of the update server once it is connected: its newest release, and that release's image.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/uefi/status.h"

// "FTMActiveFlag" chooses between two.
const char* UpdateServerHost();

struct Release {
    std::u16string fileName;
    std::string path;  // On the server.
    bool isNewer;      // Than the running firmware.
};

// Nothing when the index cannot be had or names no file that can be asked for.
std::optional<Release> FetchNewestRelease();

// Leaves a copy on the USB drives. The image is valid until the next connection. Esc cancels the download, which
// gives EFI_ABORTED and leaves nothing on the drives.
EFI_STATUS DownloadRelease(const Release& release, std::span<const uint8_t>& image);
// The name of that copy, empty when no drive took it.
std::u16string DownloadCopyName();
