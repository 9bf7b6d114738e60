#include "engine/boot/options/boot_launch.h"

#include "engine/boot/boot_flow.h"
#include "engine/boot/boot_ui_services.h"
#include "engine/boot/driver_health.h"
#include "engine/boot/options/bbs_table.h"
#include "engine/boot/options/boot_menu.h"
#include "engine/boot/options/boot_paths.h"
#include "engine/boot/post/bgrt.h"
#include "engine/boot/post/graphics_mode.h"
#include "engine/boot/post/post_keys.h"
#include "engine/boot/post/post_screen.h"
#include "engine/boot/security/hdd_security.h"
#include "engine/core/hii_strings.h"
#include "engine/core/hooks.h"
#include "engine/textui/drawing.h"
#include "engine/textui/screen_buffer.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/scoped_event.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/boot_hooks.h"
#include "platform/uefi/private/boot_variables.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/file_system.h"
#include "platform/uefi/protocols/firmware_volume.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "platform/uefi/protocols/status_code.h"
#include "resources/string_ids.h"

namespace {

constexpr uint32_t kReadyToBootCode = 0x03051001;
constexpr uint32_t kLoadErrorCode = 0x03051002;
constexpr uint32_t kOptionFailedCode = 0x03051003;

// A shell installs one of these as it starts.
constexpr EFI_GUID kShellProtocols[] = {
    "47C7B223-C42A-11D2-8E57-00A0C969723B"_guid,
    "6302D008-7F9B-4F30-87AC-60C9FEF5DA4E"_guid,
};

EFI_EVENT gShellEvents[std::size(kShellProtocols)] = {};

void CloseShellNotify() {
    for (EFI_EVENT& event : gShellEvents) {
        if (event) gBS->CloseEvent(std::exchange(event, nullptr));
    }
}

// A shell does not draw over the logo: it needs a clean text screen.
void ShellStartNotify(EFI_EVENT, void*) {
    constexpr size_t kShellTextMode = 3;
    CloseShellNotify();
    UpdateBgrtStatus();
    ClearGraphicsScreen();
    if (EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console = gST->ConOut) {
        console->ClearScreen(console);
        console->EnableCursor(console, true);
        console->SetMode(console, kShellTextMode);
    }
}

void RegisterShellNotify() {
    CloseShellNotify();
    for (size_t i = 0; i < std::size(kShellProtocols); ++i) {
        NotifyOnProtocol(kShellProtocols[i], ShellStartNotify, nullptr, &gShellEvents[i]);
    }
}

void ShowSecureBootViolation(EFI_STATUS status) {
    constexpr uint32_t kAlertColors = 5;
    constexpr EFI_STRING_ID kOnlyButton = STR_OK;
    if (status != EFI_SECURITY_VIOLATION) return;
    SwitchConsoleToText();
    SetTextMode();
    ClearTextScreen();
    uint8_t selection = 0;
    gBootUiServices.ShowMessageBoxEx(SetupText(STR_SECURE_BOOT_VIOLATION).c_str(),
                                     SetupText(STR_SECURE_BOOT_VIOLATION_TEXT).c_str(), nullptr, kAlertColors,
                                     MSGBOX_TYPE_OPTIONS, &kOnlyButton, 1, nullptr, 0, &selection, nullptr);
}

// A loader may also be refused for want of rights, and the box then comes over the POST screen.
void ShowSecureBootViolationEx(EFI_STATUS status) {
    if (status != EFI_SECURITY_VIOLATION && status != EFI_ACCESS_DENIED) return;
    // Only in this state does a message box clear up after itself.
    const POST_STATE state = std::exchange(gPostState, POST_STATE_SETUP_RUNNING);
    ShowSecureBootViolation(EFI_SECURITY_VIOLATION);
    UpdateBgrtStatus();
    gPostState = state;
}

EFI_STATUS LoadAndExplain(const EFI_DEVICE_PATH_PROTOCOL* path, EFI_HANDLE* image) {
    const EFI_STATUS status = LoadBootImage(path, image);
    ShowSecureBootViolationEx(status);
    return status;
}

// A drive notices a new medium only when it is read.
void TouchMedium(EFI_HANDLE volume) {
    auto* blockIo = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(volume);
    if (!blockIo) return;
    if (PoolBuffer block = PoolBuffer::Allocate(blockIo->Media->BlockSize)) {
        blockIo->ReadBlocks(blockIo, blockIo->Media->MediaId, 0, block.size(), block.data());
    }
}

// For a path that names a drive and no file.
EFI_STATUS LoadRemovableMediaLoader(const EFI_DEVICE_PATH_PROTOCOL* path, EFI_HANDLE* image) {
    EFI_HANDLE volume = ResolveUsbBootDevice(path);
    if (!volume) {
        const EFI_DEVICE_PATH_PROTOCOL* rest = nullptr;
        volume = LocateDevice(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid, path, &rest);
        if (!volume || !IsDevicePathEnd(rest)) return EFI_NOT_FOUND;
    }
    const DevicePathPtr loader = DevicePathFromFileName(volume, EFI_REMOVABLE_MEDIA_FILE_NAME);
    TouchMedium(volume);
    return LoadAndExplain(loader.get(), image);
}

EFI_STATUS LoadOptionImage(const EFI_DEVICE_PATH_PROTOCOL* path, EFI_HANDLE* image) {
    DevicePathPtr expanded;
    if (path->Type == MEDIA_DEVICE_PATH && path->SubType == MEDIA_HARDDRIVE_DP) {
        expanded = ExpandHardDrivePath(path);
        if (!expanded) return EFI_NOT_FOUND;
        path = expanded.get();
    }
    EFI_STATUS status = LoadAndExplain(path, image);
    if (EFI_ERROR(status) && !EFI_ERROR(CheckBootDeviceHealth(path))) status = LoadAndExplain(path, image);
    return EFI_ERROR(status) ? LoadRemovableMediaLoader(path, image) : status;
}

// The loader finds the mode in which the logo was drawn, as the boot graphics table describes it.
void RestorePostGraphicsMode() {
    size_t width = 0;
    size_t height = 0;
    GetScreenResolution(&width, &height);
    if (gPostScreenWidth == 0 || (width == gPostScreenWidth && height == gPostScreenHeight)) return;
    width = gPostScreenWidth;
    height = gPostScreenHeight;
    SetGraphicsModeNearest(&width, &height);
}

void PrepareUefiBoot() {
    CallHook(HOOK_BEFORE_EFI_BOOT, CancelPostTimer);
    RestorePostGraphicsMode();
    SignalProtocolEvent(BeforeImageStartEventGuid);
    RegisterShellNotify();
}

void PrepareLegacyBoot() {
    CallHook(HOOK_BEFORE_LEGACY_BOOT);
    RemoveBgrtTable();
}

EFI_STATUS RunImage(EFI_HANDLE image, std::span<uint8_t> loadOptions) {
    if (gST->ConOut) gST->ConOut->EnableCursor(gST->ConOut, false);
    if (auto* loaded = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(image)) {
        loaded->LoadOptions = loadOptions.data();
        loaded->LoadOptionsSize = static_cast<uint32_t>(loadOptions.size());
    }
    PrepareUefiBoot();
    const EFI_STATUS status = gBS->StartImage(image, nullptr, nullptr);
    CloseShellNotify();
    CallHook(HOOK_AFTER_EFI_BOOT);
    SignalProtocolEvent(AfterBootAttemptEventGuid);
    ClearGraphicsScreen();
    UpdateBgrtStatus();
    return status;
}

EFI_STATUS BootUefi(const EFI_DEVICE_PATH_PROTOCOL* path, std::span<uint8_t> loadOptions, bool reportFailure) {
    const auto report = [reportFailure](uint32_t code) {
        if (reportFailure) ReportStatusCode(EFI_ERROR_CODE | EFI_ERROR_MAJOR, code);
    };
    const ScopedApplicationTpl level;
    EFI_HANDLE image = nullptr;
    EFI_STATUS status = LoadOptionImage(path, &image);
    if (EFI_ERROR(status)) {
        report(kLoadErrorCode);
        return status;
    }
    status = RunImage(image, loadOptions);
    if (EFI_ERROR(status)) {
        report(kOptionFailedCode);
        ResetScreenBuffer();
        ClearConsole(kHighlightAttribute);
        AddAllRowsDirty();
    }
    return status;
}

EFI_STATUS BootLegacy(const EFI_DEVICE_PATH_PROTOCOL* path) {
    if (IsConsoleInGraphicsMode()) {
        SwitchConsoleToText();
        UpdateBgrtStatus();
    }
    PrepareLegacyBoot();
    EFI_LEGACY_BIOS_PROTOCOL* bios = LocateLegacyBios();
    const EFI_STATUS status = bios ? bios->LegacyBoot(bios, path, 0, nullptr) : EFI_NOT_FOUND;
    ShowSecureBootViolation(status);
    CallHook(HOOK_AFTER_LEGACY_BOOT);
    SignalProtocolEvent(AfterBootAttemptEventGuid);
    return status;
}

EFI_STATUS LetPlatformBoot(const EFI_DEVICE_PATH_PROTOCOL* path) {
    if (IsBbsDevicePath(path)) {
        PrepareLegacyBoot();
    } else {
        PrepareUefiBoot();
    }
    const auto* launcher = LocateProtocol<BootLaunchHookProtocol>();
    const EFI_STATUS status = launcher ? launcher->Launch() : EFI_UNSUPPORTED;
    SignalProtocolEvent(AfterBootAttemptEventGuid);
    return status;
}

// The optional data of an option, less the board's mark of its own options, which a loader would take for its
// command line.
std::span<const uint8_t> LoadOptionsOf(const BOOT_OPTION_ENTRY& option) {
    if (std::ranges::equal(option.optionalData, BytesOf(BoardDriveOptionGuid))) return {};
    return option.optionalData;
}

// Starts copies: the loader may open setup, where the table can change. The store sizes them, so where memory is
// short for them the option is not started.
EFI_STATUS StartAsCurrent(const BOOT_OPTION_ENTRY& option) {
    const std::span<const uint8_t> data = LoadOptionsOf(option);
    std::vector<uint8_t> path;
    std::vector<uint8_t> loadOptions;
    if (!TryReserve(path, option.filePathList.size()) || !TryReserve(loadOptions, data.size()))
        return EFI_OUT_OF_RESOURCES;
    path.assign(option.filePathList.begin(), option.filePathList.end());
    loadOptions.assign(data.begin(), data.end());
    WriteVariableAs(u"BootCurrent", EFI_GLOBAL_VARIABLE, kVariableBsRt, option.number);
    const EFI_STATUS status = StartBootOption(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(path.data()),
                                              loadOptions, /*reportFailure=*/true);
    DeleteVariable(u"BootCurrent", EFI_GLOBAL_VARIABLE);
    return status;
}

}  // namespace

EFI_STATUS StartBootOption(const EFI_DEVICE_PATH_PROTOCOL* path, std::span<uint8_t> loadOptions, bool reportFailure) {
    if (!path) return EFI_INVALID_PARAMETER;
    const POST_STATE state = std::exchange(gPostState, POST_STATE_BOOTING);
    EFI_STATUS status = SignalEventGroup(EFI_EVENT_GROUP_READY_TO_BOOT);
    if (!EFI_ERROR(status)) {
        ReportStatusCode(EFI_PROGRESS_CODE, kReadyToBootCode);
        FreezeHddSecurity();
        if (gBootFlowRequest == BOOT_FLOW_PLATFORM_BOOT) return LetPlatformBoot(path);
        UseFullTextScreen();
        status = IsBbsDevicePath(path) ? BootLegacy(path) : BootUefi(path, loadOptions, reportFailure);
    }
    gPostState = state;
    return status;
}

EFI_STATUS LaunchBootOption(uint16_t number, std::span<const uint16_t> order) {
    const BOOT_OPTION_ENTRY* option = FindBootOption(number);
    if (!option) return EFI_NOT_FOUND;
    if (gBootFlowRequest != BOOT_FLOW_PLATFORM_BOOT) SetBbsPriorities(order.empty() ? std::span(&number, 1) : order);
    return StartAsCurrent(*option);
}

EFI_STATUS LaunchBootMenuEntry(size_t index) {
    CallHook(HOOK_BEFORE_BOOT_OVERRIDE);
    if (gBootOptions.empty()) return EFI_NOT_FOUND;
    const std::optional<BOOT_MENU_ENTRY> entry = FindBootMenuEntry(index, /*inOrder=*/false);
    if (!entry) return EFI_OUT_OF_RESOURCES;
    const BOOT_OPTION_ENTRY& option = *entry->option;
    if (option.IsLegacy() && EFI_ERROR(BootLegacyMemberFirst(option, entry->member))) return EFI_UNSUPPORTED;

    EFI_HANDLE marker = nullptr;
    InstallProtocol<BootOverrideProtocol>(nullptr, &marker);
    const EFI_STATUS status = StartAsCurrent(option);
    if (marker) gBS->UninstallProtocolInterface(marker, &BootOverrideProtocol::kGuid, nullptr);
    return status;
}

EFI_STATUS LaunchFilePath(const char16_t* path) {
    EFI_STATUS status = EFI_UNSUPPORTED;
    for (EFI_HANDLE volume : HandlesWith(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid)) {
        status = StartBootOption(DevicePathFromFileName(volume, path).get(), {}, /*reportFailure=*/false);
        if (!EFI_ERROR(status)) break;
    }
    return status;
}

EFI_STATUS LaunchFvFile(const EFI_GUID& name) {
    for (EFI_HANDLE volume : HandlesWith(EFI_FIRMWARE_VOLUME2_PROTOCOL::kGuid)) {
        if (!DevicePathFromHandle(volume)) continue;
        const DevicePathPtr file = DevicePathFromFirmwareFile(volume, name);
        if (!EFI_ERROR(StartBootOption(file.get(), {}, /*reportFailure=*/false))) return EFI_SUCCESS;
    }
    return EFI_UNSUPPORTED;
}
