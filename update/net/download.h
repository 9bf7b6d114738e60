// Downloads the firmware archive, unpacks it and leaves a copy on the USB drives.
#pragma once

#include "platform/uefi/types.h"

struct HTTP_SESSION;

struct QuorDownloadProtocol {
    static constexpr EFI_GUID kGuid = "F43B7AC1-F230-4037-B208-095D64858CB6"_guid;

    HTTP_SESSION* HTTPptr;  // Stored by the user once it is connected.
    // The image is handed out only with `unzip`. It belongs to the session and is valid until the next download.
    EFI_STATUS(*Download_File)
    (QuorDownloadProtocol* self, const char* host, const char* path, bool unzip, bool copy, uint8_t** image,
     size_t* imageSize);
    // May be called from a timer while the download runs. Both numbers are 0 at other times.
    EFI_STATUS (*GetDownloadProgress)(QuorDownloadProtocol* self, uint64_t* expected, uint64_t* received);
};

extern QuorDownloadProtocol gDownloadProtocol;
