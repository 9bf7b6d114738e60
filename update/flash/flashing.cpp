#include "update/flash/flashing.h"

#include "engine/core/hii_strings.h"
#include "gui/setup/drives/drive_files.h"
#include "gui/setup/popups/message_box.h"
#include "gui/setup/session/setup_pages.h"
#include "platform/build_settings.h"
#include "platform/runtime/hardware.h"
#include "platform/runtime/print.h"
#include "platform/runtime/scoped_event.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/protocols/console_control.h"
#include "resources/string_ids.h"
#include "update/flash/flash_page.h"
#include "update/image/preparation.h"
#include "update/net/usb_copy.h"

namespace {

using Image = std::span<const uint8_t>;

constexpr size_t kLongestImageDescription = 100;
constexpr size_t kLongestErrorText = 255;
constexpr size_t kFullBarMicroseconds = 500'000;
constexpr uint64_t kResetDelay = 50'000'000;  // Five seconds.
constexpr uint16_t kPostCodePort = 0x80;
constexpr uint8_t kWaitingForResetCode = 0x55;

// The driver's progress callback has no arguments.
const volatile uint32_t* gRemainingWork;
uint32_t gTotalWork;

bool Ask(EFI_STRING_ID title, EFI_STRING_ID question) {
    return MessageBoxIds(title, question, MSGBOX_TYPE_YES_NO) == kFirstButton;
}

void Tell(EFI_STRING_ID message) { MessageBoxIds(STR_FLASH_BOX_TITLE, message, MSGBOX_TYPE_OK); }

void LockKeyboard(const char16_t* password, bool extendedVerification) {
    if (auto* console = LocateProtocol<EFI_CONSOLE_CONTROL_PROTOCOL>()) console->LockStdIn(console, password);
    gST->ConIn->Reset(gST->ConIn, extendedVerification);
}

// Console Control has no call for this. Where an empty password does not lift the lock, Enter does.
void UnlockKeyboard() { LockKeyboard(u"", false); }

void OnFlashProgress() {
    const uint32_t done = gTotalWork - *gRemainingWork;
    if (done <= gTotalWork) ShowFlashProgress(done, gTotalWork);
}

EFI_STATUS FlashImage(Image image, std::u16string& message) {
    FlashProtocol* flash;
    if (const EFI_STATUS status = LocateProtocol(&flash); EFI_ERROR(status)) {
        message = SetupText(STR_UPDATING_FAILED);
        return status;
    }
    LockKeyboard(kConsoleLockPassword, false);
    EnterFlashingState();
    gRemainingWork = flash->info->remainingWork;
    gTotalWork = *gRemainingWork;
    *flash->info->options = kFlashOptions;
    if (flash->Flash(image.data(), OnFlashProgress, kFlashMode) != 0) {
        const char* errorText = flash->info->errorText;  // The record is packed, so no reference may bind to it.
        message = Format(u"%a", errorText).substr(0, kLongestErrorText);
        LeaveFlashingState();
        UnlockKeyboard();
        return EFI_UNSUPPORTED;
    }
    gBS->Stall(kFullBarMicroseconds);
    return EFI_SUCCESS;
}

void ColdResetNotify(EFI_EVENT, void*) { gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr); }

[[noreturn]] void AnnounceAndReset() {
    const ScopedEvent timer(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_NOTIFY, ColdResetNotify);
    LockKeyboard(kConsoleLockPassword, true);
    // With the keyboard locked, only the timer is sure to end the box.
    if (timer && !EFI_ERROR(gBS->SetTimer(timer.Get(), TimerRelative, kResetDelay))) {
        MessageBoxIds(STR_EMPTY, STR_UPDATE_SUCCEEDED, MSGBOX_TYPE_OK);
    }
    ColdReset();
}

// The reason why the image must not be flashed, if there is one.
std::optional<EFI_STRING_ID> FindRefusal(Image image) {
    if (EFI_ERROR(StartCapsuleFlashDriver(image))) return STR_NOT_A_UEFI_BIOS;
    FlashProtocol* flash;
    const EFI_STATUS status = LocateProtocol(&flash);
    if (EFI_ERROR(VerifyFlashImage(image.data(), status, flash))) return STR_NOT_A_PROPER_BIOS;
    return std::nullopt;
}

// What the image that FindRefusal let pass says of itself, if the user wants it. An image from the network that is not
// newer than the running firmware may be an old one put in its place on the way, so the question says so and leans
// to No.
std::optional<ImageIdentity> OfferImage(std::u16string introduction, bool warnIfNotNewer = false) {
    const ImageIdentity identity = IdentityOf(*LocateProtocol<FlashProtocol>()->info);
    ShowFlashImageInfo(identity);
    const bool isNotNewer = warnIfNotNewer && identity.versionNumber <= RunningVersion();
    if (isNotNewer) introduction += SetupText(STR_NOT_NEWER) + u'\n';
    const std::u16string description =
        Format(u"%s\n  %s%a\n  %s%a\n  %s%a", SetupText(STR_BIOS_INFORMATION), SetupText(STR_MODEL_PREFIX),
               identity.model, SetupText(STR_SHORT_VERSION_PREFIX), identity.version, SetupText(STR_DATE_PREFIX),
               identity.date)
            .substr(0, kLongestImageDescription);
    if (MessageBoxText(STR_REALLY_UPDATE, introduction + description, MSGBOX_TYPE_YES_NO,
                       isNotNewer ? kSecondButton : kFirstButton) != kFirstButton) {
        return std::nullopt;
    }
    return identity;
}

void FlashAndReset(Image image) {
    std::u16string message;
    if (!EFI_ERROR(FlashImage(image, message))) AnnounceAndReset();
    MessageBoxText(STR_BIOS_UPDATE_FAILED, message, MSGBOX_TYPE_OK);
}

// An update clears the firmware TPM, and with it the keys of encrypted drives.
bool UsesFirmwareTpm() {
    const SETUP_DATA* working = CachedSetupData();
    const auto stored = ReadVariableAs<SETUP_DATA>(SETUP_DATA::kName, SETUP_DATA::kGuid);
    return working && !working->tpmAbsent && stored && stored->firmwareTpm == 1;
}

}  // namespace

void UpdateFromFile(const USB_DRIVE_LIST& drives, std::u16string_view path) {
    if (UsesFirmwareTpm() && !Ask(STR_IMPORTANT_NOTICE, STR_BACK_UP_RECOVERY_KEY)) return;
    if (!Ask(STR_FLASH_BOX_TITLE, STR_READ_THIS_FILE)) return;
    File file = OpenDriveFile(drives, path);
    if (!file) return;
    const PoolBuffer image = ReadWholeFile(file);
    file = {};
    if (!image) return Tell(STR_READING_FAILED);
    if (const std::optional<EFI_STRING_ID> refusal = FindRefusal(image.Bytes())) return Tell(*refusal);
    if (const std::optional<ImageIdentity> identity = OfferImage({})) {
        ShowFlashImagePath(*identity);
        FlashAndReset(image.Bytes());
    }
}

void UpdateFromDownload(Image image, std::u16string_view copyName) {
    if (const std::optional<EFI_STRING_ID> refusal = FindRefusal(image)) {
        if (!copyName.empty()) DeleteCopyFromUSB(std::u16string(copyName));
        return Tell(*refusal);
    }
    std::u16string introduction = SetupText(STR_DOWNLOAD_SUCCEEDED) + u'\n';
    if (!copyName.empty()) introduction += Format(u"%s%s\n", SetupText(STR_DOWNLOAD_COPY_NAME), copyName);
    if (OfferImage(introduction, /*warnIfNotNewer=*/true)) FlashAndReset(image);
}

void FlashBootCapsule() {
    const Image image = FindUpdateCapsule();
    std::u16string message;
    if (!image.empty() && !FindRefusal(image) && !EFI_ERROR(FlashImage(image, message))) AnnounceAndReset();
    MessageBoxIds(STR_EMPTY, STR_UPDATE_FAILED, MSGBOX_TYPE_OK);
}

void ColdReset() {
    gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
    for (;;) IoWrite8(kPostCodePort, kWaitingForResetCode);
}
