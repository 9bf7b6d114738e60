#include "engine/textui/browser/controls/page_control.h"

#include <algorithm>

#include "engine/core/callbacks.h"
#include "engine/core/hii_strings.h"
#include "engine/core/questions.h"
#include "engine/core/variable_cache.h"
#include "engine/textui/browser/application.h"
#include "engine/textui/browser/control_reports.h"
#include "engine/textui/browser/page.h"
#include "engine/textui/query_box.h"
#include "engine/textui/screen_buffer.h"
#include "platform/runtime/byte_reader.h"
#include "resources/string_ids.h"

EFI_STATUS PageControl::Initialize(const CONTROL_INFO& record, const COLOR_SCHEME& colors) {
    if (const EFI_STATUS status = UI_CONTROL::Initialize(record, colors); EFI_ERROR(status)) return status;
    colors_ = colors;
    // Every statement starts with its prompt.
    promptToken_ = static_cast<EFI_STRING_ID>(OpcodeNumber(record.question, sizeof(Opcode), sizeof(EFI_STRING_ID)));
    if (info.help == 0) info.help = GetHelpToken(record.question);
    refresh_.Start(record.RefreshPeriod());
    return EFI_SUCCESS;
}

EFI_STATUS PageControl::SetFocus(bool on) {
    if (on && ConditionState() != COND_NONE) return EFI_UNSUPPORTED;
    focus = on;
    if (!on) CancelEditing();
    return EFI_SUCCESS;
}

size_t PageControl::GetHeight(const FRAME_INFO& frame) {
    return std::max<size_t>(LinesOf(Prompt(), RoomLeft(gPromptColumnWidth, frame.column + gPromptMargin)), 1);
}

EFI_STATUS PageControl::Draw() {
    const CONDITION_STATE state = ConditionState();
    if (state != COND_NONE && state != COND_GRAYOUT) return EFI_UNSUPPORTED;
    greyed_ = state == COND_GRAYOUT;
    DrawContent();
    AddDirtyRows(row, row + height - 1);
    return EFI_SUCCESS;
}

std::u16string PageControl::Prompt() const { return HiiText(info.hiiHandle, promptToken_); }

uint8_t PageControl::Colored(uint8_t wantedForeground, uint8_t wantedBackground) const {
    return (greyed_ ? EFI_DARKGRAY : wantedForeground) | wantedBackground;
}

uint8_t PageControl::PromptAttribute() const {
    return focus ? Colored(colors_.valueForeground, colors_.focusBackground)
                 : Colored(colors_.secondValueForeground, colors_.controlBackground);
}

uint8_t PageControl::ValueAttribute() const {
    return focus ? Colored(colors_.focusForeground, colors_.focusBackground)
                 : Colored(colors_.controlForeground, colors_.controlBackground);
}

void PageControl::DrawCell(size_t left, size_t cells, std::u16string_view text, uint8_t attribute) const {
    if (height > 1) return DrawTextLines(left, row, cells, height, text, attribute);
    DrawString(left, row, Ellipsize(text.substr(0, text.find_first_of(u"\r\n")), cells), attribute);
}

KEY_ACTION PageControl::ActionOf(const UI_INPUT& input) const {
    return input.event.kind == INPUT_MOUSE && !Contains(input.event.mouse) ? KEY_ACTION_NONE : input.Action();
}

EFI_STATUS PageControl::RefreshValue() {
    if (editing || PageHasActiveEdit(gApplication->CurrentPage()) || !refresh_.Tick()) return EFI_UNSUPPORTED;
    return LoadControlValue(info);
}

void PageControl::ReadValue(void* value, size_t size, bool fromDefaults) const {
    std::memset(value, 0, size);
    if (HasStorage(info)) ReadQuestionValue(info.variableIndex, GetVarStoreOffset(info), size, value, fromDefaults);
}

uint64_t PageControl::ReadNumber(bool fromDefaults) const {
    uint64_t value = 0;
    ReadValue(&value, std::min(GetQuestionWidth(info.question), sizeof(value)), fromDefaults);
    return value;
}

EFI_STATUS PageControl::WriteBack(std::span<const uint8_t> value) const {
    SaveOldQuestionValue(&info);
    if (HasCallback() && !HasStorage(info)) SaveUnstoredQuestionValue(value);
    OnValueChanged(info, value);
    return NotifyDriver();
}

EFI_STATUS PageControl::WriteBackNumber(uint64_t value) const {
    return WriteBack(BytesOf(value).first(std::min(GetQuestionWidth(info.question), sizeof(value))));
}

EFI_STATUS PageControl::NotifyDriver() const {
    const EFI_STATUS status =
        HasCallback() ? CallQuestionCallback(info, info.questionId, ENGINE_ACTION_CHANGING) : EFI_SUCCESS;
    // The old value may be a password, and must not reach the callback of another question.
    SaveOldQuestionValue(nullptr);
    return status;
}

void ShowErrorBox(EFI_STRING_ID message) { ShowQueryBox({0, STR_ERROR, kOwnStringsHandle, message}, MSGBOX_TYPE_OK); }
