#include "update/internet/update_server.h"

#include <algorithm>

#include "engine/core/hii_strings.h"
#include "gui/setup/popups/change_log.h"
#include "platform/build_settings.h"
#include "platform/runtime/scoped_event.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/boot_ui_services.h"
#include "resources/string_ids.h"
#include "update/net/addresses.h"
#include "update/net/download_client.h"

namespace {

constexpr size_t kLongestDownloadPath = 99;
constexpr uint64_t kProgressPeriod = 1'000'000;  // A tenth of a second.

bool UsesFirstServer() { return ReadVariableAs<uint8_t>(u"FTMActiveFlag", GuiVariableGuid).value_or(1) == 1; }

uint64_t RunningVersion() { return DecimalValue(FormatAscii("%a%a", kVersionMajor, kVersionMinor)); }

// The progress box, which a timer keeps up to date while the download holds the processor.
class DownloadProgress {
public:
    DownloadProgress() {
        Show(PROGRESS_BOX_OPEN);
        if (timer_) gBS->SetTimer(timer_.Get(), TimerPeriodic, kProgressPeriod);
    }
    ~DownloadProgress() {
        timer_.Close();
        Show(PROGRESS_BOX_CLOSE);
    }

private:
    static void DownloadProgressNotify(EFI_EVENT, void* context) {
        auto& self = *static_cast<DownloadProgress*>(context);
        QuorDownloadProtocol* download = gDownloadClient.download;
        uint64_t expected = 0;
        uint64_t received = 0;
        if (download->GetDownloadProgress) download->GetDownloadProgress(download, &expected, &received);
        if (expected != 0) self.percent_ = received * 100 / expected;
        self.Show(PROGRESS_BOX_UPDATE);
    }

    void Show(uint8_t action) {
        if (services_)
            services_->ShowProgressBox(action, title_.c_str(), text_.c_str(), nullptr, percent_, &box_, &key_);
    }

    BootUiServicesProtocol* services_ = LocateProtocol<BootUiServicesProtocol>();
    const std::u16string title_ = SetupText(STR_DOWNLOAD_TITLE);
    const std::u16string text_ = SetupText(STR_DOWNLOAD_TEXT);
    size_t percent_ = 0;
    void* box_ = nullptr;
    POPUP_HOT_KEY key_{};
    ScopedEvent timer_{EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_CALLBACK, DownloadProgressNotify, this};
};

}  // namespace

const char* UpdateServerHost() { return UsesFirstServer() ? kUpdateHost : kAlternateUpdateHost; }

std::optional<Release> FetchNewestRelease() {
    QuorHttpProtocol* http = gDownloadClient.http;
    const std::string index =
        FormatAscii("/pub/QUOR/mb/idx%a%a.idx", UsesFirstServer() ? "/AM4/private/" : "/Z2/", kBoardModel);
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
    const DownloadProgress progress;
    const EFI_STATUS status =
        download->Download_File(download, UpdateServerHost(), release.path.c_str(), true, true, &image, &size);
    if (status != EFI_SUCCESS) return std::nullopt;
    return std::span<const uint8_t>(image, size);
}

std::u16string DownloadCopyName() {
    const HTTP_SESSION* session = gDownloadClient.download->HTTPptr;
    return session ? session->copyName : std::u16string();
}
