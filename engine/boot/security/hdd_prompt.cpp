#include "engine/boot/security/hdd_prompt.h"

#include <algorithm>

#include "engine/boot/post/post_screen.h"
#include "engine/boot/security/password_prompt.h"
#include "engine/textui/drawing.h"
#include "engine/textui/screen_buffer.h"
#include "platform/runtime/services.h"
#include "platform/uefi/protocols/status_code.h"
#include "resources/string_ids.h"

namespace {

// A drive counts both kinds of password against the same five tries.
constexpr size_t kUserTries = 3;
constexpr size_t kAllTries = 5;
constexpr uint32_t kDriveStillLockedCode = 0x03051004;

class DrivePrompt {
public:
    explicit DrivePrompt(HDD_SECURITY_DRIVE& drive) : drive_(drive) {}

    void Run() {
        Outcome outcome = AskUserPassword();
        if (outcome == Outcome::kStillLocked && MasterPasswordAllowed()) outcome = AskMasterPassword();

        if (outcome == Outcome::kCountExpired) {
            DrawBox(WidthForMessage(STR_HDD_POWER_CYCLE));
            Tell(STR_HDD_POWER_CYCLE);
        } else if (outcome == Outcome::kStillLocked) {
            Tell(STR_HDD_STILL_LOCKED);
            ReportStatusCode(EFI_ERROR_CODE | EFI_ERROR_MAJOR, kDriveStillLockedCode);
        }
    }

private:
    enum class Outcome { kUnlocked, kStillLocked, kCountExpired };

    Outcome AskUserPassword() {
        DrawBox(std::max(WidthForMessage(STR_HDD_ESC_FOR_MASTER), WidthForMessage(STR_HDD_ENTER_USER)));
        Label(STR_HDD_ENTER_USER, field_.row - 1);
        Label(STR_HDD_ESC_FOR_MASTER, field_.row + 1);
        return Ask(/*user=*/true, kUserTries);
    }

    Outcome AskMasterPassword() {
        DrawBox(WidthForMessage(STR_HDD_ENTER_MASTER));
        Label(STR_HDD_ENTER_MASTER, field_.row - 1);
        return Ask(/*user=*/false, kAllTries);
    }

    Outcome Ask(bool user, size_t tryLimit) {
        while (triesUsed_ < tryLimit) {
            if (IsCountExpired()) return Outcome::kCountExpired;
            PasswordEntry<kHddPasswordLength> typed;
            if (EFI_ERROR(ReadPasswordText(typed, field_))) break;
            if (!EFI_ERROR(UnlockHddPassword(typed.data(), drive_, user))) return Outcome::kUnlocked;
            if (++triesUsed_ < kAllTries) Tell(STR_INVALID_PASSWORD);
        }
        return Outcome::kStillLocked;
    }

    bool IsCountExpired() const {
        uint16_t status = 0;
        return !EFI_ERROR(drive_.provider->ReturnSecurityStatus(drive_.provider, &status)) &&
               (status & HDD_STATUS_COUNT_EXPIRED) != 0;
    }

    bool MasterPasswordAllowed() const {
        uint32_t flags = 0;
        return !EFI_ERROR(drive_.provider->ReturnPasswordFlags(drive_.provider, &flags)) &&
               (flags & HDD_FLAG_MASTER_PASSWORD) != 0;
    }

    void DrawBox(size_t width) {
        ClearTextScreen();
        field_ = DrawPasswordBox(drive_.displayName, std::max(width, kHddPasswordLength));
    }

    void Label(EFI_STRING_ID text, size_t row) const {
        ShowPasswordMessage(WidthForMessage(text), text, {field_.column, row}, AfterMessage::kGoOn);
    }

    void Tell(EFI_STRING_ID message) const {
        ShowPasswordMessage(kHddPasswordLength, message, field_, AfterMessage::kWaitForEnter);
    }

    HDD_SECURITY_DRIVE& drive_;
    TextPosition field_{};
    size_t triesUsed_ = 0;
};

}  // namespace

void HddPasswordPrompt(HDD_SECURITY_DRIVE& drive) {
    SettleKeysBeforePrompt();
    SignalProtocolEvent(HddPasswordPromptStartEventGuid);
    const std::unique_ptr<SCREEN_BUFFER> screen = SaveScreen();
    DrivePrompt(drive).Run();
    SignalProtocolEvent(HddPasswordPromptEndEventGuid);

    // The POST messages are kept for the text screen; the box must not come back with them.
    ResetScreenBuffer();
    if (screen) {
        ActiveScreen().characters = screen->characters;
        ActiveScreen().attributes = screen->attributes;
    }
    ClearConsole(kHighlightAttribute);
    ForgetShadowScreen();
}
