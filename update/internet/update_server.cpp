#include "update/internet/update_server.h"

#include <algorithm>

#include "gui/toolkit/event_manager.h"
#include "platform/build_settings.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/variable_indexes.h"
#include "update/flash/image_identity.h"
#include "update/net/addresses.h"
#include "update/net/download_client.h"

namespace {

bool UsesFirstServer() { return ReadVariableAs<uint8_t>(u"FTMActiveFlag", GuiVariableGuid).value_or(1) == 1; }

// Esc ends the download; other keys are no answer to anything while it runs, and are dropped.
bool IsEscapePressed() {
    for (KEY_RECORD key{}; CEventManager::Instance().TakeKey(key);) {
        if (key.scanCode == SCAN_ESC) return true;
    }
    return false;
}

// The message that the user sees is the same for every cause, so the log says which it was.
void LogFailure(const char* step, EFI_STATUS status) {
    const char* cause = "the server's answer was refused";
    if (status == EFI_TIMEOUT) cause = "the server was too slow or fell silent";
    if (status == EFI_CONNECTION_FIN) cause = "the server closed the connection early";
    if (status == EFI_CRC_ERROR) cause = "the archive's checksum does not match";
    if (status == EFI_OUT_OF_RESOURCES) cause = "it does not fit into memory";
    if (status == EFI_NOT_FOUND) cause = "the index names no release";
    DebugPrint("Internet update: %a failed: %a (%r)\n", step, cause, status);
}

}  // namespace

const char* UpdateServerHost() { return UsesFirstServer() ? kUpdateHost : kAlternateUpdateHost; }

std::optional<Release> FetchNewestRelease() {
    QuorHttpProtocol* http = gDownloadClient.http;
    const std::string index =
        FormatAscii("/pub/QUOR/mb/idx%a%a.idx", UsesFirstServer() ? "/AM4/private/" : "/Z2/", kBoardModel);
    const EFI_STATUS status = http->GET_Idx(http, http->HTTPptr, UpdateServerHost(), index.c_str());
    if (status != EFI_SUCCESS) {
        LogFailure("fetching the index", status);
        return std::nullopt;
    }

    const IdexData& newest = *http->HTTPptr->IdexDataptr;
    std::string path = Narrow(newest.ROMPath + u'/' + newest.Name);
    if (newest.Name.empty() || path.size() > kLongestReleasePath) {
        LogFailure("reading the index", EFI_NOT_FOUND);
        return std::nullopt;
    }
    std::ranges::replace(path, '\\', '/');
    return Release{newest.Name, std::move(path), newest.Version > RunningVersion()};
}

EFI_STATUS DownloadRelease(const Release& release, std::span<const uint8_t>& image) {
    QuorDownloadProtocol* download = gDownloadClient.download;
    uint8_t* data = nullptr;
    size_t size = 0;
    SetTransferCancel(IsEscapePressed);
    EFI_STATUS status =
        download->Download_File(download, UpdateServerHost(), release.path.c_str(), true, true, &data, &size);
    SetTransferCancel(nullptr);
    // A failure that is not an error, such as a rejected name, is a failure all the same.
    if (status != EFI_SUCCESS && !EFI_ERROR(status)) status = EFI_DEVICE_ERROR;
    if (EFI_ERROR(status)) {
        if (status != EFI_ABORTED) LogFailure("the download", status);
        return status;
    }
    image = std::span<const uint8_t>(data, size);
    return status;
}

std::u16string DownloadCopyName() {
    const HTTP_SESSION* session = gDownloadClient.download->HTTPptr;
    return session ? session->copyName : std::u16string();
}
