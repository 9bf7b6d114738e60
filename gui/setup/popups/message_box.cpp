#include "gui/setup/popups/message_box.h"

#include "engine/core/callbacks.h"
#include "engine/core/hii_strings.h"
#include "engine/core/setup_tables.h"
#include "gui/setup/forms/question_events.h"
#include "gui/setup/forms/question_values.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/session/exit_actions.h"
#include "gui/setup/theme.h"
#include "resources/string_ids.h"

namespace {

// The keys of the box's table.
enum : uint32_t { kRoot = 62, kDimmer, kBand, kTitle, kMessage, kFirst, kSecond };

// The rest of a type says how the text-mode box justifies its message.
constexpr uint8_t kButtonsMask = 0x0F;

GUI_PAGE gMessageBox;
GUI_PAGE gNotice;
MESSAGE_ACTION gPendingAction;
uint8_t gAnswer;

void BuildMessageBoxPage(GUI_PAGE& page, uint8_t type, ItemHandler onFirst, ItemHandler onSecond) {
    const bool isSingle = (type & kButtonsMask) == MSGBOX_TYPE_OK;
    const bool isQuestion = (type & kButtonsMask) == MSGBOX_TYPE_YES_NO;
    page.hidesHostedWindow = true;
    page.Build({
        {kRoot, kNoKey, Popup()},
        {kDimmer, kRoot, Dimmer()},
        {kBand, kRoot, Band(229, 350)},
        {kTitle, kRoot, Title(), {At(225, 239), Width(600)}},
        {kMessage, kRoot, Line(), {Box(225, 279, 600, 250), {PROP_TEXT_VALIGN, ALIGN_NEAR}}},
        {kFirst, kRoot, Button(isQuestion ? STR_YES : STR_OK, onFirst), At(isSingle ? 480 : 520, 534)},
        {kSecond, kRoot, Button(isQuestion ? STR_NO : STR_CANCEL, onSecond).Unless(isSingle), At(660, 534)},
    });
}

template <uint8_t kAnswer>
void Answer() {
    gAnswer = kAnswer;
    EndModalPopup();
}

// A delete list is built anew once its choice is made, so its rows are left as they are until then.
bool IsOnDeleteList() {
    const std::span<CONTROL_INFO* const> controls = PageControls(gCurrentPageIndex);
    return !controls.empty() && IsDeleteList(*controls.back());
}

// The driver that asked may have changed its values before it did, and goes on only after the box is gone.
void AnswerFirst() {
    Answer<kFirstButton>();
    if (!IsOnDeleteList()) RefreshCurrentForm();
}

void BuildActionBox() {
    BuildMessageBoxPage(
        gMessageBox, MSGBOX_TYPE_OK_CANCEL, [] { OnMessageBoxAction(gPendingAction); },
        [] { OnMessageBoxCancel(gPendingAction); });
}

}  // namespace

GUI_PAGE& BuildMessageBoxPage() {
    gPendingAction = MESSAGE_ACTION_NONE;
    BuildActionBox();
    return gMessageBox;
}

void OpenMessageBox(const MSGBOX_TEXTS& texts, MESSAGE_ACTION action) {
    OpenMessageBox(texts.title, texts.message, action);
}

void OpenMessageBox(EFI_STRING_ID title, EFI_STRING_ID message, MESSAGE_ACTION action) {
    gPendingAction = action;
    BuildActionBox();
    SetItemString(gMessageBox[kTitle], title);
    SetItemString(gMessageBox[kMessage], message);
    ShowPage(gMessageBox);
}

uint8_t RunMessageBox(std::u16string_view title, std::u16string_view message, uint8_t type, uint8_t focused) {
    BuildMessageBoxPage(gMessageBox, type, AnswerFirst, Answer<kSecondButton>);
    SetItemText(gMessageBox[kTitle], title);
    SetItemText(gMessageBox[kMessage], BreakSpelledLines(message));
    const bool hasSecond = (type & kButtonsMask) != MSGBOX_TYPE_OK;
    ShowPage(gMessageBox, focused == kSecondButton && hasSecond ? &gMessageBox[kSecond] : nullptr);
    gAnswer = kSecondButton;
    RunModalPopup();
    const uint8_t answer = gAnswer;
    ReturnToCurrentPage();
    return answer;
}

void RunNotice(EFI_STRING_ID title, std::u16string_view message) {
    BuildMessageBoxPage(gNotice, MSGBOX_TYPE_OK, EndModalPopup, {});
    SetItemString(gNotice[kTitle], title);
    SetItemText(gNotice[kMessage], BreakSpelledLines(message));
    ShowPage(gNotice);
    RunModalPopup();
}

uint8_t MessageBoxText(EFI_STRING_ID title, std::u16string_view message, uint8_t type, uint8_t focused) {
    return RunMessageBox(SetupText(title), message, type, focused);
}

uint8_t MessageBoxIds(EFI_STRING_ID title, EFI_STRING_ID message, uint8_t type) {
    return MessageBoxText(title, SetupText(message), type);
}

EFI_STATUS MessageBoxStrings(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* selection) {
    const uint8_t answer = RunMessageBox(title ? title : u"", message ? message : u"", type);
    if (selection) *selection = answer;
    return EFI_SUCCESS;
}
