#include "gui/setup/popups/password_popup.h"

#include <algorithm>

#include "engine/boot/security/hdd_security.h"
#include "engine/boot/security/password_hash.h"
#include "engine/boot/security/passwords.h"
#include "engine/core/callbacks.h"
#include "engine/core/opcodes.h"
#include "engine/core/questions.h"
#include "engine/core/support.h"
#include "engine/core/variable_cache.h"
#include "engine/textui/text_conversion.h"
#include "gui/setup/forms/question_events.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/popups/message_box.h"
#include "gui/setup/theme.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/private/variable_indexes.h"
#include "resources/string_ids.h"

namespace {

// The keys of the page's table.
enum : uint32_t {
    kRoot = 24,
    kDimmer,
    kBand,
    kTitle,
    kFieldList,
    kCurrentRow,
    kCurrentCaption,
    kCurrent,
    kNewRow,
    kNewCaption,
    kNew,
    kConfirmRow,
    kConfirmCaption,
    kConfirm,
    kOk,
    kCancel,
};

// Where the page's items stand on a screen of 1024 x 768. The rows stand one under the other from the top of the
// field list, so a row that is left out moves the ones below it up; within a row the caption stands at its left and
// the field at its place. The list and the rows are places, not containers: a container would keep Tab among its own
// fields, and Tab must run from one row to the next.
constexpr PageBox kBandBox{0, 229, 1024, 350};
constexpr PageBox kTitleBox{200, 244, 600, 0};  // as high as its lines
constexpr int32_t kPopupTitleSize = 25;
constexpr PageBox kFieldListBox{200, 350, 800, 150};
constexpr PageBox kRowBox{0, 0, 800, 50};
constexpr PageBox kCaptionBox{0, 0, 280, 30};
constexpr int32_t kCaptionSize = 15;
constexpr PageBox kFieldBox{300, 0, 280, 30};
constexpr PageBox kOkBox{500, 526, 100, 36};
constexpr PageBox kCancelBox{636, 526, 100, 36};

enum class Verdict { Accepted, Clear, Invalid, WrongCurrent };

// Handed back to a field in place of a character that it must not take.
constexpr char16_t kRefusedCharacter = 0x2000;

GUI_PAGE gPasswordPopup;
const CONTROL_INFO* gQuestion;
uint16_t gQuestionId;

// Bytes that are wiped when they go.
struct Secret {
    PoolBuffer bytes;
    ~Secret() { WipeMemory(bytes.data(), bytes.size()); }
};

// The engine reuses the record when the question's form set goes away while the popup is open.
bool IsQuestionPresent() {
    return gQuestion->hiiHandle && gQuestion->question && gQuestion->type == CONTROL_TYPE_PASSWORD &&
           gQuestion->questionId == gQuestionId;
}

bool IsDrivePassword() { return gQuestion->variableIndex == kHddSecurityVariable; }

Secret Padded(std::u16string_view text) {
    Secret padded{PoolBuffer::Allocate(GetQuestionWidth(gQuestion->question))};
    const auto* first = reinterpret_cast<const uint8_t*>(text.data());
    std::copy_n(first, std::min(text.size() * sizeof(char16_t), padded.bytes.size()), padded.bytes.data());
    return {std::move(padded.bytes)};
}

Secret StoredForm(const std::u16string& text) {
    if (!IsPasswordEncoded(*gQuestion)) return Padded(text);
    return {EncodePassword(text.c_str(), GetQuestionWidth(gQuestion->question))};
}

Secret ReadStored() {
    PoolBuffer stored = PoolBuffer::Allocate(GetQuestionWidth(gQuestion->question));
    if (stored && HasStorage(*gQuestion)) {
        ReadQuestionValue(gQuestion->variableIndex, GetVarStoreOffset(*gQuestion), stored.size(), stored.data());
    }
    return {std::move(stored)};
}

bool IsPasswordSet() {
    if (IsDrivePassword()) return !EFI_ERROR(HddPasswordValidate(gQuestion, nullptr, false));
    return std::ranges::any_of(ReadStored().bytes.Bytes(), [](uint8_t byte) { return byte != 0; });
}

bool IsCurrentPassword(const std::u16string& text) {
    if (IsDrivePassword()) return !EFI_ERROR(HddPasswordValidate(gQuestion, text.c_str(), true));
    const Secret stored = ReadStored();
    if (!stored.bytes) return false;
    if (IsPasswordEncoded(*gQuestion)) return PasswordHashMatches(text, stored.bytes.Bytes());
    return std::ranges::equal(stored.bytes.Bytes(), Padded(text).bytes.Bytes());
}

EFI_STATUS WriteToVariable(const std::u16string& text) {
    if (!HasStorage(*gQuestion)) return EFI_SUCCESS;  // The driver's callback keeps it.
    const Secret value = StoredForm(text);
    if (!value.bytes) return EFI_OUT_OF_RESOURCES;
    return WriteQuestionValue(gQuestion->variableIndex, GetVarStoreOffset(*gQuestion), value.bytes.size(),
                              value.bytes.data());
}

// An empty text removes the password.
bool WritePassword(const std::u16string& text) {
    SaveNewQuestionValue(*gQuestion, Padded(text).bytes.Bytes());
    SaveOldQuestionValue(gQuestion);
    EFI_STATUS status = HddPasswordSet(gQuestion, text.c_str());
    if (status == EFI_UNSUPPORTED) status = WriteToVariable(text);
    HddSecurityPageRefresh();
    NotifyQuestionChanging(*gQuestion);
    return !EFI_ERROR(status);
}

Verdict CheckPasswords(const std::u16string& current, const std::u16string& fresh, const std::u16string& repeated) {
    if (current.empty() && IsPasswordSet()) return Verdict::Invalid;
    if (!current.empty() && !IsCurrentPassword(current)) return Verdict::WrongCurrent;
    if (fresh != repeated) return Verdict::Invalid;
    if (fresh.empty() && !IsDrivePassword()) return current.empty() ? Verdict::Invalid : Verdict::Clear;
    const bool fits = fresh.size() >= GetQuestionMinimum(gQuestion->question) &&
                      fresh.size() <= GetQuestionMaximum(gQuestion->question);
    return fits && WritePassword(fresh) ? Verdict::Accepted : Verdict::Invalid;
}

// What was typed into a field; the widget itself is given only the mask.
std::u16string gTyped[3];
std::u16string& Typed(uint32_t fieldKey) {
    constexpr uint32_t kKeysApart = kNew - kCurrent;
    static_assert(kConfirm - kNew == kKeysApart);
    return gTyped[(fieldKey - kCurrent) / kKeysApart];
}

Verdict CheckPasswordFields() {
    if (!IsQuestionPresent()) return Verdict::Invalid;
    if (gQuestion->variableIndex == kPasswordVariable || IsDrivePassword()) {
        for (std::u16string& text : gTyped) StringToUpper(text.data(), text.size());
    }
    return CheckPasswords(Typed(kCurrent), Typed(kNew), Typed(kConfirm));
}

void FreePasswordTexts() {
    for (std::u16string& text : gTyped) FreeStringSecure(text);
}

bool PasswordFieldTyping(GUI_ITEM& field, uint32_t code, void* value) {
    if (!value || code == CONTROL_EVENT_ACTIVATED) return true;
    std::u16string& typed = Typed(field.key);
    char16_t& character = *static_cast<char16_t*>(value);
    if (code == KEY_ACTION_BACKSPACE) {
        if (typed.empty()) return true;
        typed.back() = u'\0';
        typed.pop_back();
    } else if (character >= u' ' && character <= u'~') {
        typed.push_back(std::exchange(character, u'*'));
    } else {
        character = kRefusedCharacter;
    }
    // Should the field be bound again, it must come back with as many characters as it has now.
    field.own.text = std::u16string(typed.size(), u'*');
    return true;
}

void PasswordPopupCancel() {
    FreePasswordTexts();
    gPasswordPopup.Free();
    RefreshCurrentForm();
    ReturnToCurrentPage();
}

void PasswordPopupOk() {
    const Verdict verdict = CheckPasswordFields();
    PasswordPopupCancel();
    if (verdict == Verdict::Clear) OpenMessageBox(STR_WARNING, STR_CLEAR_OLD_PASSWORD, MESSAGE_ACTION_CLEAR_PASSWORD);
    if (verdict == Verdict::Invalid) OpenMessageBox(STR_ERROR, STR_INVALID_PASSWORD, MESSAGE_ACTION_RETRY_PASSWORD);
    if (verdict == Verdict::WrongCurrent) {
        OpenMessageBox(STR_ERROR, STR_INVALID_CURRENT_PASSWORD, MESSAGE_ACTION_RETRY_PASSWORD);
    }
}

// The place of an item of the row that stands at `row` from the top of the list.
Properties InRow(size_t row, const PageBox& box) {
    return Box(kFieldListBox.x + kRowBox.x + box.x,
               kFieldListBox.y + kRowBox.y + static_cast<int32_t>(row) * kRowBox.height + box.y, box.width, box.height);
}

void BuildPasswordPage(uint16_t maximumLength, bool isFirst) {
    const Item field = PasswordField(maximumLength).OnEvent(PasswordFieldTyping);
    const Item caption = Line().With(FontSize(kCaptionSize));
    const size_t newRow = isFirst ? 0 : 1;
    gPasswordPopup.hidesHostedWindow = true;
    gPasswordPopup.Build({
        {kRoot, kNoKey, Popup().OnEscape(PasswordPopupCancel)},
        {kDimmer, kRoot, Dimmer()},
        {kBand, kRoot, Band(kBandBox.y, kBandBox.height)},
        {kTitle,
         kRoot,
         Title(STR_ENTER_PASSWORD),
         {At(kTitleBox.x, kTitleBox.y), Width(kTitleBox.width), FontSize(kPopupTitleSize)}},
        {kCurrentCaption, kRoot, Item(caption).String(STR_ENTER_CURRENT_PASSWORD).Unless(isFirst),
         InRow(0, kCaptionBox)},
        {kCurrent, kRoot, Item(field).Unless(isFirst), InRow(0, kFieldBox)},
        {kNewCaption, kRoot, Item(caption).String(STR_CREATE_NEW_PASSWORD), InRow(newRow, kCaptionBox)},
        {kNew, kRoot, field, InRow(newRow, kFieldBox)},
        {kConfirmCaption, kRoot, Item(caption).String(STR_CONFIRM_NEW_PASSWORD), InRow(newRow + 1, kCaptionBox)},
        {kConfirm, kRoot, field, InRow(newRow + 1, kFieldBox)},
        {kOk, kRoot, Button(STR_OK, PasswordPopupOk), Place(kOkBox)},
        {kCancel, kRoot, Button(STR_CANCEL, PasswordPopupCancel), Place(kCancelBox)},
    });
}

}  // namespace

void OpenPasswordPopup(const CONTROL_INFO& question) {
    gQuestion = &question;
    gQuestionId = question.questionId;
    RetryPassword();
}

void RetryPassword() {
    if (!IsQuestionPresent()) return ReturnToCurrentPage();
    const auto maximumLength = static_cast<uint16_t>(GetQuestionMaximum(gQuestion->question));
    FreePasswordTexts();
    // A text that had to grow would leave a copy behind.
    for (std::u16string& text : gTyped) text.reserve(maximumLength);
    BuildPasswordPage(maximumLength, !IsPasswordSet());
    ShowPage(gPasswordPopup);
}

void ClearPassword() {
    const bool cleared = IsQuestionPresent() && WritePassword({});
    RefreshCurrentForm();
    ReturnToCurrentPage();
    // A password that is still set must not pass for removed.
    if (!cleared) OpenMessageBox(STR_ERROR, STR_INVALID_PASSWORD, MESSAGE_ACTION_RETRY_PASSWORD);
}
