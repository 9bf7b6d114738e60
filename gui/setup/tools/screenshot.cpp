#include "gui/setup/tools/screenshot.h"

#include <cstring>
#include <utility>

#include "engine/core/hii_strings.h"
#include "gui/setup/drives/drive_files.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/popups/message_box.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/compositor.h"
#include "gui/toolkit/controls/list_box.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "resources/string_ids.h"

namespace {

// The drive page's keys; the dimming layer and the band share one.
enum : uint32_t {
    kRoot = 40960,
    kLayers = 40961,
    kColumn = 40963,
    kQuestion = 40964,
    kRule = 40966,
    kList = 40967,
    kCancel = 40969,
};

// Where the drive page's items stand on a screen of 1024 x 768; the column puts its items one under the other.
constexpr int32_t kBandY = 229, kBandHeight = 350;
constexpr PageBox kColumnBox{256, 239, 512, 290};
constexpr int32_t kRuleHeight = 10, kListHeight = 210;
constexpr PageBox kCancelBox{638, 534, 130, 35};

struct [[gnu::packed]] BmpFileHeader {
    char signature[2] = {'B', 'M'};
    uint32_t fileSize;
    uint32_t reserved = 0;
    uint32_t pixelOffset = 54;
    uint32_t infoSize = 40;
    int32_t width;
    int32_t height;  // Positive: the bottom row comes first.
    uint16_t planes = 1;
    uint16_t bitsPerPixel = 32;
    uint32_t compression = 0;
    uint32_t imageSize;
    int32_t pixelsPerMetre[2] = {};
    uint32_t colorCounts[2] = {};
};
static_assert(sizeof(BmpFileHeader) == 54);

GUI_PAGE gDrivePage;
bool gScreenshotRunning;

// Empty when there is no memory for it.
PoolBuffer EncodeBmp(const SkBitmap& bitmap) {
    PoolBuffer file = PoolBuffer::Allocate(sizeof(BmpFileHeader) + bitmap.getSize());
    if (!file) return {};
    *file.As<BmpFileHeader>() = {.fileSize = static_cast<uint32_t>(file.size()),
                                 .width = bitmap.width(),
                                 .height = bitmap.height(),
                                 .imageSize = static_cast<uint32_t>(bitmap.getSize())};
    uint8_t* row = file.data() + sizeof(BmpFileHeader);
    for (int32_t y = bitmap.height(); y-- > 0; row += bitmap.rowBytes()) {
        std::memcpy(row, bitmap.getAddr32(0, y), bitmap.rowBytes());
    }
    return file;
}

void BuildScreenshotDrivePage() {
    gDrivePage.Build({
        {kRoot, kNoKey, Popup()},
        {kLayers, kRoot, Dimmer()},
        {kLayers, kRoot, Band(kBandY, kBandHeight)},
        {kColumn, kRoot, Flow(), Place(kColumnBox)},
        {kQuestion, kColumn, Title(STR_SELECT_USB_DRIVE), Width(kColumnBox.width)},
        {kRule, kColumn, Separator(), Size(kColumnBox.width, kRuleHeight)},
        {kList, kColumn, ListBox(), Size(kColumnBox.width, kListHeight)},
        {kCancel, kRoot, Button(STR_CANCEL, EndModalPopup), Place(kCancelBox)},
    });
}

std::optional<size_t> ChooseDrive(const USB_DRIVE_LIST& drives) {
    BuildScreenshotDrivePage();
    SetItemLines(gDrivePage[kList], drives.usbLabels);
    ShowPage(gDrivePage);
    POPUP_CHOICE_MADE = false;
    RunModalPopup();
    gDrivePage.Free();
    return POPUP_CHOICE_MADE ? std::optional<size_t>(POPUP_CHOICE_INDEX) : std::nullopt;
}

std::u16string TimedFileName() {
    constexpr int kCentury = 2000;
    EFI_TIME now{};
    gRT->GetTime(&now, nullptr);
    return Format(u"%02d%02d%02d%02d%02d%02d.BMP", std::max(now.Year - kCentury, 0), now.Month, now.Day, now.Hour,
                  now.Minute, now.Second);
}

void ReportFailure(EFI_STRING_ID reason) { RunNotice(STR_CAPTURE_FAILED, SetupText(reason)); }

void TakeScreenshot() {
    const USB_DRIVE_LIST drives = ScanUsbDrives();
    if (drives.usbNames.empty()) return ReportFailure(STR_CAPTURE_NEEDS_DRIVE);
    // The compositor has no back buffer when it had no memory for one.
    const CSurface* screen = CCompositor::Instance().GetBackBuffer();
    const PoolBuffer picture = screen ? EncodeBmp(screen->bitmap) : PoolBuffer{};
    if (!picture) return ReportFailure(STR_DRIVE_OUT_OF_RESOURCES);
    const std::optional<size_t> drive = ChooseDrive(drives);
    if (!drive) return;

    const std::u16string path = drives.usbNames[*drive] + TimedFileName();
    switch (ReplaceFile(drives, path, picture.Bytes())) {
    case WriteResult::kNotCreated: return ReportFailure(STR_NTFS_NOT_SUPPORTED);
    case WriteResult::kNotWritten: return ReportFailure(STR_DRIVE_OUT_OF_RESOURCES);
    case WriteResult::kWritten:
        return RunNotice(STR_CAPTURE_SUCCEEDED, Format(u"%s %s", SetupText(STR_IMAGE_SAVED_IN), path));
    }
}

}  // namespace

void ScreenshotHotKey() {
    // A single pass only repaints the progress of some work, such as a firmware update, that must not be held up.
    if (CEventManager::Instance().onePass || std::exchange(gScreenshotRunning, true)) return;
    {
        const PageInterruption interruption;
        TakeScreenshot();
    }
    gScreenshotRunning = false;
}
