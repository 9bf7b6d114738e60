// The way into the graphical setup and out of it: the screen, the pointer, the pictures, the fonts and the reset.
#include "engine/core/graphical_setup.h"

#include <utility>

#include "engine/boot/boot_flow.h"
#include "engine/boot/post/post_keys.h"
#include "engine/boot/post/version_line.h"
#include "engine/boot/security/passwords.h"
#include "engine/core/deferred_strings.h"
#include "engine/core/hooks.h"
#include "engine/core/variable_cache.h"
#include "engine/textui/timer.h"
#include "gui/setup/session/gui_session.h"
#include "gui/setup/session/pointer_device.h"
#include "gui/setup/session/prerendered_fonts.h"
#include "gui/setup/session/setup_pages.h"
#include "gui/setup/tools/hosted_window.h"
#include "gui/toolkit/application.h"
#include "gui/toolkit/compositor.h"
#include "gui/toolkit/files/file_url.h"
#include "gui/toolkit/fonts.h"
#include "gui/toolkit/screen_buffer.h"
#include "platform/build_settings.h"
#include "platform/graphics/glyph_cache.h"
#include "platform/runtime/firmware_volume.h"
#include "platform/runtime/hardware.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/phase_trace.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/boot_flow.h"
#include "platform/uefi/private/font_files.h"
#include "platform/uefi/private/image_resource.h"
#include "platform/uefi/protocols/graphics_output.h"
#include "platform/uefi/protocols/status_code.h"

namespace {

constexpr uint32_t kSetupEnteredCode = 0x03050007;

// The screen that the pages are laid out for.
constexpr uint32_t kDesignWidth = 1024;
constexpr uint32_t kDesignHeight = 768;

constexpr uint16_t kResetControlPort = 0xCF9;
constexpr uint8_t kFullResetWanted = 0x08;
constexpr uint8_t kFullReset = 0x0E;

bool gSetupEntrySignalled;

// A mode set costs the video driver a new frame buffer and a cleared screen, more than all else that opens the
// screen, so a mode that is in use already is kept. True when a mode was set.
bool SelectGuiGraphicsMode() {
    auto* graphics = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
    for (uint32_t mode = 0; graphics && mode < graphics->Mode->MaxMode; ++mode) {
        size_t size;
        EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* information;
        if (EFI_ERROR(graphics->QueryMode(graphics, mode, &size, &information))) return false;
        if (PoolPtr<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION>(information)->HorizontalResolution != kDesignWidth) continue;
        if (graphics->Mode->Mode == mode) return false;
        graphics->SetMode(graphics, mode);
        return true;
    }
    return false;
}

// Back to the mode that the pages are drawn for, should another driver's screen have chosen another.
void RestoreGuiGraphicsMode(EFI_GRAPHICS_OUTPUT_PROTOCOL& graphics) {
    const EFI_GRAPHICS_OUTPUT_MODE_INFORMATION& now = *graphics.Mode->Info;
    if (now.HorizontalResolution == gScreenWidth && now.VerticalResolution == gScreenHeight) return;
    for (uint32_t mode = 0; mode < graphics.Mode->MaxMode; ++mode) {
        size_t size;
        EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* information;
        if (EFI_ERROR(graphics.QueryMode(&graphics, mode, &size, &information))) return;
        const PoolPtr<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION> owned(information);
        if (owned->HorizontalResolution == gScreenWidth && owned->VerticalResolution == gScreenHeight) {
            graphics.SetMode(&graphics, mode);
            return;
        }
    }
}

void AttachScreen(EFI_GRAPHICS_OUTPUT_PROTOCOL* graphics) {
    gScreenWidth = graphics->Mode->Info->HorizontalResolution;
    gScreenHeight = graphics->Mode->Info->VerticalResolution;
    gGuiScaleX = static_cast<float>(gScreenWidth) / kDesignWidth;
    gGuiScaleY = static_cast<float>(gScreenHeight) / kDesignHeight;
    CScreenBuffer::Instance().Attach(graphics, gScreenWidth, gScreenHeight);
}

// The board may keep one font on a file system, by name; the flash's copy serves while that cannot be read.
PoolBuffer ReadFontFile(const EFI_GUID& fileGuid) {
    if (fileGuid == kUrlFontFileGuid) {
        if (PoolBuffer data = ReadUrlFile(kUrlFontName)) {
            DebugPrint("Setup: font read from %a\n", kUrlFontName);
            return data;
        }
    }
    return ReadFirmwareSection(fileGuid);
}

// The file that ReadFontFile() reads is told by its first bytes where it lies on a disk; the flash's copy can only be
// read whole, and is left for the font to keep.
std::optional<uint64_t> FingerprintFontFile(const EFI_GUID& fileGuid, PoolBuffer& read) {
    if (fileGuid == kUrlFontFileGuid) {
        if (const std::optional<UrlFileStart> start = ReadUrlFileStart(kUrlFontName, kFontFingerprintBytes)) {
            return FontFingerprint(start->size, start->bytes.Bytes());
        }
    }
    read = ReadFirmwareSection(fileGuid);
    return FontFingerprint(read.Bytes());
}

// The East Asian font is the largest file by far and no English or French text needs it, and only the flash
// utility's headings are set in the heading font, so both keep their places in the order of fallback but are read
// only when a character is first looked up in them. The East Asian glyphs of the Japanese first screens were
// rendered at build time, so a Japanese entry need not read that font at all.
void LoadGuiFonts() {
    if (PoolBuffer data = ReadFontFile(RegularFontFileGuid)) {
        AddGuiFont(RegularFontFileGuid, std::move(data), &kRegularFontGlyphs);
    }
    AddDeferredGuiFont(EastAsianFontFileGuid, ReadFontFile, &kEastAsianFontGlyphs, FingerprintFontFile);
    AddDeferredGuiFont(HeadingFontFileGuid, ReadFontFile);
}

void ClearScreen(EFI_GRAPHICS_OUTPUT_PROTOCOL* graphics) {
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL black{};
    graphics->Blt(graphics, &black, EfiBltVideoFill, 0, 0, 0, 0, gScreenWidth, gScreenHeight, 0);
}

void ReleaseGuiResources() {
    StopPointer();
    CloseHostedWindow();
    ReleaseGuiFonts();
    SkGlyphCache::Purge();
}

void ResetMachine() {
    CallHook(HOOK_BEFORE_RESET);
    // A driver sets the bit when its settings need the power to be cycled.
    if (IoRead8(kResetControlPort) & kFullResetWanted) {
        IoWrite8(kResetControlPort, kFullReset);
    } else {
        gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
    }
}

EFI_STATUS RunGraphicalSetup() {
    // Computed texts reach the languages that are not shown when they are read there, or when setup ends.
    const DeferredLanguages deferred;
    auto* graphics = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
    if (!graphics) return EFI_NOT_FOUND;
    OpenPhaseTrace();
    {
        const TracedPhase phase("video mode");
        const bool modeSet = SelectGuiGraphicsMode();
        AttachScreen(graphics);
        // The screen goes black while the pages are built, as a mode set would leave it.
        if (!modeSet) ClearScreen(graphics);
    }
    if (EFI_ERROR(StartPointer())) return EFI_NOT_FOUND;

    auto* images = LocateProtocol<ImageResourceProtocol>();
    if (images) images->OpenSet(&DEFAULT_IMAGE_SET_GUID);
    {
        const TracedPhase phase("fonts");
        LoadGuiFonts();
    }
    const EFI_STATUS status = RunGuiSession();
    ClosePhaseTrace();
    if (images) images->CloseSet(&DEFAULT_IMAGE_SET_GUID);

    ClearScreen(graphics);
    ReleaseGuiResources();
    StopSetupPages();
    TrimHeap();
    if (gResetRequired) ResetMachine();
    return status;
}

}  // namespace

EFI_STATUS SendFormGui() {
    if (gPendingPostTimer) {
        gBS->SetTimer(gPendingPostTimer, TimerCancel, 0);
        CloseTimer(&gPendingPostTimer);
    }
    gSetupRunning = true;
    UpdateVersionStrings();
    const EFI_STATUS status = RunGraphicalSetup();
    gSetupRunning = false;
    return status;
}

void RepaintAfterDriverUi() {
    CCompositor& compositor = CCompositor::Instance();
    const CView* root = compositor.GetRootView();
    if (root == nullptr) return;
    // The screen that the pages are drawn on: this follows each of a driver's callbacks, hundreds of them at entry,
    // and a search of the protocol database each time is a cost that the screen's own pointer spares.
    if (auto* graphics = CScreenBuffer::Instance().Graphics()) RestoreGuiGraphicsMode(*graphics);
    compositor.AddDirtyRect(root);
}

void SignalSetupEntry() {
    if (std::exchange(gSetupEntrySignalled, true)) return;
    SignalProtocolEvent(SetupEntryAnnounceGuid);
    CallHook(HOOK_ENTER_SETUP, CheckSetupPassword);
    // The password prompt may have changed the mode.
    if (gPostState == POST_STATE_SETUP_ENTERED || gPostState == POST_STATE_SETUP_RUNNING) SelectGuiGraphicsMode();
    SignalProtocolEvent(SetupEntryAnnounceGuid);
    ReportStatusCode(EFI_PROGRESS_CODE, kSetupEnteredCode);
}
