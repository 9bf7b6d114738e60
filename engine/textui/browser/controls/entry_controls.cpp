// The questions whose value is typed into a popup: strings and passwords.
#include <algorithm>

#include "engine/boot/security/hdd_security.h"
#include "engine/boot/security/password_hash.h"
#include "engine/boot/security/passwords.h"
#include "engine/core/callbacks.h"
#include "engine/core/hii_strings.h"
#include "engine/core/questions.h"
#include "engine/core/support.h"
#include "engine/textui/browser/control_reports.h"
#include "engine/textui/browser/controls/controls.h"
#include "engine/textui/browser/controls/page_control.h"
#include "engine/textui/popups/popup_edit.h"
#include "engine/textui/query_box.h"
#include "engine/textui/text_conversion.h"
#include "platform/runtime/byte_reader.h"
#include "platform/uefi/private/variable_indexes.h"
#include "resources/string_ids.h"

namespace {

class EntryControl : public PageControl {
protected:
    size_t MaxLength() const { return GetQuestionWidth(info.question) / sizeof(char16_t); }

    // Tells the user when it is not.
    bool IsLengthAllowed(std::u16string_view text) const {
        if (text.size() >= GetQuestionMinimum(info.question) && text.size() <= MaxLength()) return true;
        ShowErrorBox(STR_INVALID_INPUT_RANGE);
        return false;
    }

    // The popup starts with `text`, and is gone when this returns. False when the user cancels.
    bool Enter(std::u16string_view prompt, bool masked, SecretText& text) const {
        UI_POPUP_EDIT edit(StripEscapeSequences(prompt), MaxLength(), masked);
        edit.SetText(text.View());
        if (!edit.Run()) return false;
        text.Assign(edit.Text());
        return true;
    }

    // The whole buffer, as wide as the question's storage.
    static std::span<const uint8_t> PaddedBytes(SecretText& text) {
        return BytesOfRange(std::span(text.Data(), text.MaxLength()));
    }
};

class UI_STRING_CONTROL final : public EntryControl {
public:
    size_t GetHeight(const FRAME_INFO& frame) override {
        return std::max(PageControl::GetHeight(frame), LinesOf(Value(), ValueWidth()));
    }

    EFI_STATUS HandleAction(UI_INPUT& input) override {
        if (input.event.kind == INPUT_TIMER) return RefreshValue();
        if (IsReadOnly() || ActionOf(input) != KEY_ACTION_ENTER) return EFI_UNSUPPORTED;
        SecretText text(MaxLength());
        text.Assign(Value());
        if (!Enter(Prompt(), false, text)) return EFI_SUCCESS;
        // When the driver refuses, the engine has put the old text back.
        return IsLengthAllowed(text.View()) && !EFI_ERROR(WriteBack(PaddedBytes(text))) ? EFI_SUCCESS : EFI_ABORTED;
    }

private:
    std::u16string Value() const {
        std::u16string text(MaxLength(), 0);
        ReadValue(text.data(), text.size() * sizeof(char16_t));
        return text.c_str();
    }

    void DrawContent() override {
        DrawPrompt();
        DrawCell(ValueColumn(), ValueWidth(), Value(), ValueAttribute());
    }
};

class UI_PASSWORD_CONTROL final : public EntryControl {
public:
    size_t GetHeight(const FRAME_INFO&) override { return LinesOf(Prompt(), width); }

    EFI_STATUS HandleAction(UI_INPUT& input) override {
        if (ActionOf(input) != KEY_ACTION_ENTER) return EFI_UNSUPPORTED;
        const bool installed =
            IsDrivePassword() ? !EFI_ERROR(HddPasswordValidate(&info, u"", false)) : PasswordControlHasValue(&info);
        SecretText password(MaxLength());
        if ((!installed || CheckCurrentPassword()) && ChooseNewPassword(installed, password)) Store(password);
        return EFI_SUCCESS;
    }

private:
    void DrawContent() override { DrawCell(column, width, Prompt(), ValueAttribute()); }

    bool IsDrivePassword() const { return info.variableIndex == kHddSecurityVariable; }

    bool Ask(EFI_STRING_ID prompt, SecretText& text) const {
        if (!Enter(SetupText(prompt), true, text)) return false;
        // The prompts during POST take these in either case.
        if (IsDrivePassword() || info.variableIndex == kPasswordVariable) StringToUpper(text.Data(), text.MaxLength());
        return true;
    }

    bool IsCurrentPassword(SecretText& text) const {
        if (IsDrivePassword()) return !EFI_ERROR(HddPasswordValidate(&info, text.Data(), true));
        SecretText stored(MaxLength());
        ReadValue(stored.Data(), MaxLength() * sizeof(char16_t));
        if (IsPasswordEncoded(info)) return PasswordHashMatches(text.View(), PaddedBytes(stored));
        return std::ranges::equal(PasswordValue(info, text.Data()).Bytes(), PaddedBytes(stored));
    }

    bool CheckCurrentPassword() const {
        SecretText text(MaxLength());
        if (!Ask(STR_ENTER_CURRENT_PASSWORD, text)) return false;
        if (IsCurrentPassword(text)) return true;
        ShowErrorBox(STR_INVALID_PASSWORD);
        return false;
    }

    bool ChooseNewPassword(bool installed, SecretText& password) const {
        for (;;) {
            if (!Ask(STR_CREATE_NEW_PASSWORD, password)) return false;
            if (IsDrivePassword() || !installed || !password.View().empty()) break;
            if (ShowQueryBox({0, STR_WARNING, kOwnStringsHandle, STR_CLEAR_OLD_PASSWORD}, MSGBOX_TYPE_YES_NO) == 0)
                return true;
        }
        if (!IsDrivePassword() && !IsLengthAllowed(password.View())) return false;
        SecretText confirmation(MaxLength());
        if (!Ask(STR_CONFIRM_NEW_PASSWORD, confirmation)) return false;
        if (confirmation.View() == password.View()) return true;
        ShowErrorBox(STR_INVALID_PASSWORD);
        return false;
    }

    void Store(SecretText& password) const {
        SaveOldQuestionValue(&info);
        if (HasCallback()) SaveNewQuestionValue(info, PaddedBytes(password));
        const EFI_STATUS status = OnPasswordChanged(info, password.Data());
        if (IsDrivePassword()) HddSecurityPageRefresh();
        if (EFI_ERROR(status)) return ShowErrorBox(STR_INVALID_PASSWORD);
        NotifyDriver();
    }
};

}  // namespace

std::unique_ptr<UI_CONTROL> CreateStringControl() { return std::make_unique<UI_STRING_CONTROL>(); }
std::unique_ptr<UI_CONTROL> CreatePasswordControl() { return std::make_unique<UI_PASSWORD_CONTROL>(); }
