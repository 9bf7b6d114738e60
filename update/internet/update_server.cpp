#include "update/internet/update_server.h"

#include <algorithm>

#include "gui/setup/popups/change_log.h"
#include "platform/build_settings.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variables.h"
#include "update/net/addresses.h"
#include "update/net/download_client.h"

namespace {

constexpr size_t kLongestDownloadPath = 99;

bool UsesFirstServer() { return ReadVariableAs<uint8_t>(u"FTMActiveFlag", GuiVariableGuid).value_or(1) == 1; }

uint64_t RunningVersion() { return DecimalValue(FormatAscii("%a%a", kVersionMajor, kVersionMinor)); }

}  // namespace

const char* UpdateServerHost() { return UsesFirstServer() ? kUpdateHost : kAlternateUpdateHost; }

std::optional<Release> FetchNewestRelease() {
    QuorHttpProtocol* http = gDownloadClient.http;
    const std::string index =
        FormatAscii("%a%a.idx", UsesFirstServer() ? kUpdateIndexFolder : kAlternateUpdateIndexFolder, kBoardModel);
    if (http->GET_Idx(http, http->HTTPptr, UpdateServerHost(), index.c_str()) != EFI_SUCCESS) return std::nullopt;

    const IdexData& newest = *http->HTTPptr->IdexDataptr;
    std::string path = Narrow(newest.ROMPath + u'/' + newest.Name);
    if (newest.Name.empty() || path.size() > kLongestDownloadPath) return std::nullopt;
    std::ranges::replace(path, '\\', '/');
    return Release{newest.Name, std::move(path), newest.Version > RunningVersion()};
}

std::optional<std::span<const uint8_t>> DownloadRelease(const Release& release) {
    QuorDownloadProtocol* download = gDownloadClient.download;
    uint8_t* image = nullptr;
    size_t size = 0;
    const EFI_STATUS status =
        download->Download_File(download, UpdateServerHost(), release.path.c_str(), true, true, &image, &size);
    if (status != EFI_SUCCESS) return std::nullopt;
    return std::span<const uint8_t>(image, size);
}

std::u16string DownloadCopyName() {
    const HTTP_SESSION* session = gDownloadClient.download->HTTPptr;
    return session ? session->copyName : std::u16string();
}
