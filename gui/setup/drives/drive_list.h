// The machine's file systems and the names under which the pages show them.
#pragma once

#include <string>
#include <vector>

#include "platform/uefi/uefi.h"

// What one scan found. Every page keeps its own, so a screenshot cannot renumber the drives of the page beneath it.
struct USB_DRIVE_LIST {
    // One element for each file system.
    std::vector<EFI_HANDLE> handles;
    std::vector<std::u16string> fsNames;      // "fs1:\", with which paths begin
    std::vector<std::u16string> fsSizeNames;  // "fs1:\ [1024 MB]"

    // One element for each of those that is on a USB drive and can be opened.
    std::vector<std::u16string> usbNames;   // "fs1:\"
    std::vector<std::u16string> usbLabels;  // "fs0:\ [USB 1024 MB]": labels count the USB drives only
};

USB_DRIVE_LIST ScanUsbDrives();
