#include "update/net/download.h"

#include "update/net/addresses.h"
#include "update/net/archive/zip.h"
#include "update/net/http.h"
#include "update/net/usb_copy.h"

namespace {

constexpr char16_t kArchiveCopyName[] = u"Download.zip";
// For an entry whose name is not a plain name of an update file.
constexpr char16_t kImageCopyName[] = u"Download.cap";

// The server chooses the entry's name, so it may choose nothing but the name of an update file in the root folder.
std::u16string ImageCopyName(const std::u16string& entryName) { return CopyNameFor(entryName, kImageCopyName); }

EFI_STATUS Unpack(HTTP_SESSION& session) {
    ZipEntry entry;
    const EFI_STATUS status = UnzipRom(session.zipRom.Bytes(), entry);
    session.Rom = std::move(entry.data);
    session.outFileName = entry.name;
    if (LogIfFailed(status, "File Unzip fail, Status = %r\n")) return status;
    DebugPrint("HTTPptr->outFileName = %s, outFileName = %s\n", session.outFileName, entry.name);
    DebugPrint("gStg2BackupFileNames1[0].FileName = %s, outFileName = %s\n", ImageCopyName(entry.name), entry.name);
    DebugPrint("*Rom = %x\n*RomSize = %d\n", static_cast<const void*>(session.Rom.data()), session.Rom.size());
    return status;
}

EFI_STATUS Download_File(QuorDownloadProtocol* self, const char* host, const char* path, bool unzip, bool copy,
                         uint8_t** image, size_t* imageSize) {
    DebugWrite("Download_File\n");
    if (!self->HTTPptr || !host || !path || (unzip && (!image || !imageSize))) return EFI_INVALID_PARAMETER;
    HTTP_SESSION& session = *self->HTTPptr;
    session.copyName.clear();
    EFI_STATUS status = FetchFile(session, host, path, session.zipRom, kArchiveSeconds);
    if (LogIfFailed(status, "HTTP_RecieveFile Fail\n")) return status;
    DebugPrint("HTTPptr->zipRomSize = %d\n", session.zipRom.size());

    if (unzip) {
        status = Unpack(session);
        *image = session.Rom.data();
        *imageSize = session.Rom.size();
    }
    if (EFI_ERROR(status) || !copy) return status;
    // The copy is a convenience: the update goes on without it.
    if (unzip) {
        CopyFileToUSB(ImageCopyName(session.outFileName), session.Rom.Bytes(), session.copyName);
    } else {
        CopyFileToUSB(kArchiveCopyName, session.zipRom.Bytes(), session.copyName);
    }
    return status;
}

EFI_STATUS GetDownloadProgress(QuorDownloadProtocol*, uint64_t* expected, uint64_t* received) {
    const TransferProgress transfer = CurrentTransfer();
    *expected = transfer.expected;
    *received = transfer.received;
    return EFI_SUCCESS;
}

}  // namespace

QuorDownloadProtocol gDownloadProtocol = {nullptr, Download_File, GetDownloadProgress};
