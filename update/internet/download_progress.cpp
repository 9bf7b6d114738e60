#include "update/internet/download_progress.h"

#include <optional>

#include "engine/core/hii_strings.h"
#include "platform/runtime/scoped_event.h"
#include "platform/uefi/private/boot_ui_services.h"
#include "resources/string_ids.h"
#include "update/net/download_client.h"

namespace {

constexpr uint64_t kProgressPeriod = 1'000'000;  // A tenth of a second.

struct ProgressBox {
    BootUiServicesProtocol* services = nullptr;
    std::u16string title;
    std::u16string text;
    size_t percent = 0;
    void* box = nullptr;
    POPUP_HOT_KEY key{};
    ScopedEvent timer;
};
std::optional<ProgressBox> gBox;

void Show(ProgressBox& box, uint8_t action) {
    if (box.services) {
        box.services->ShowProgressBox(action, box.title.c_str(), box.text.c_str(), nullptr, box.percent, &box.box,
                                      &box.key);
    }
}

// Runs at TPL_CALLBACK, in the middle of the download: it only reads the counters.
void DownloadProgressNotify(EFI_EVENT, void*) {
    QuorDownloadProtocol* download = gDownloadClient.download;
    uint64_t expected = 0;
    uint64_t received = 0;
    if (download && download->GetDownloadProgress) download->GetDownloadProgress(download, &expected, &received);
    if (expected != 0) gBox->percent = received * 100 / expected;
    Show(*gBox, PROGRESS_BOX_UPDATE);
}

}  // namespace

void ShowDownloadProgress(DownloadProgress request) {
    if (request == DownloadProgress::Open && !gBox) {
        gBox.emplace();
        gBox->services = LocateProtocol<BootUiServicesProtocol>();
        gBox->title = SetupText(STR_DOWNLOAD_TITLE);
        gBox->text = SetupText(STR_DOWNLOAD_TEXT);
        Show(*gBox, PROGRESS_BOX_OPEN);
        gBox->timer = ScopedEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_CALLBACK, DownloadProgressNotify);
        if (gBox->timer) gBS->SetTimer(gBox->timer.Get(), TimerPeriodic, kProgressPeriod);
    } else if (request == DownloadProgress::Close && gBox) {
        gBox->timer.Close();
        Show(*gBox, PROGRESS_BOX_CLOSE);
        gBox.reset();
    }
}
