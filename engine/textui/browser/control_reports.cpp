#include "engine/textui/browser/control_reports.h"

#include <algorithm>

#include "engine/boot/security/hdd_security.h"
#include "engine/boot/security/passwords.h"
#include "engine/core/questions.h"
#include "engine/core/setup_tables.h"
#include "engine/core/variable_cache.h"
#include "engine/textui/browser/application.h"
#include "engine/textui/browser/page.h"
#include "engine/textui/browser/page_history.h"
#include "platform/runtime/byte_reader.h"

namespace {

void NoteResetRequired(const CONTROL_INFO& control) {
    if ((control.flags & CONTROL_FLAG_RESET_REQUIRED) != 0) gResetRequired = true;
}

}  // namespace

void OnMenuPageChosen(uint16_t pageIndex) {
    gApplication->ShowPage(pageIndex, PageChange::kByMenu);
    ClearPageHistory();
}

void OnPageLinkChosen(const CONTROL_INFO& link) {
    // The engine points a link that it cannot resolve at the first page.
    if (link.destinationPageIndex == kMainPageIndex) return;
    gApplication->ShowPage(link.destinationPageIndex, PageChange::kByLink);
    if (UI_PAGE* page = gApplication->Page(link.destinationPageIndex))
        page->Frame(FRAME_KIND_MAIN).SelectQuestion(link.destinationQuestionId);
}

EFI_STATUS OnValueChanged(const CONTROL_INFO& control, std::span<const uint8_t> value) {
    if (!HasStorage(control) || control.variableIndex >= VariableCount()) return EFI_SUCCESS;
    if (value.empty()) return EFI_OUT_OF_RESOURCES;
    const uint16_t offset = GetVarStoreOffset(control);
    const EFI_STATUS status = WriteQuestionValue(control.variableIndex, offset, value.size(), value.data());
    if (EFI_ERROR(status)) return status;
    if (control.variableIndex == kLanguageVariable)
        SetQuestionValueNoNotify(kLanguageVariable, offset, value.size(), value.data());
    NoteResetRequired(control);
    return EFI_SUCCESS;
}

EFI_STATUS OnPasswordChanged(const CONTROL_INFO& control, const char16_t* text) {
    // A drive keeps its password itself.
    const EFI_STATUS status = HddPasswordSet(&control, text);
    if (status == EFI_UNSUPPORTED) return OnValueChanged(control, PasswordValue(control, text).Bytes());
    if (!EFI_ERROR(status)) NoteResetRequired(control);
    return status;
}

PasswordValue::PasswordValue(const CONTROL_INFO& control, const char16_t* text) {
    const size_t size = GetQuestionWidth(control.question);
    if (IsPasswordEncoded(control)) {
        bytes_ = EncodePassword(text, size);
        return;
    }
    bytes_ = PoolBuffer::Allocate(size);
    const std::span<const uint8_t> plain = BytesOfRange(std::u16string_view(text));
    std::copy_n(plain.begin(), std::min(plain.size(), bytes_.size()), bytes_.begin());
}
