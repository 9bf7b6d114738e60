#include "engine/core/control_defaults.h"

#include <algorithm>

#include "engine/core/expressions/expressions.h"
#include "engine/core/forms/table_editing.h"
#include "engine/core/hii_strings.h"
#include "engine/core/questions.h"
#include "engine/core/variable_cache.h"
#include "platform/runtime/byte_reader.h"
#include "platform/uefi/private/password_record.h"

namespace {

// The default id whose expressions also become the optimized defaults.
constexpr uint16_t kManufacturingClassId = 1;

bool IsTextQuestion(const CONTROL_INFO& control) {
    return control.question->OpCode == EFI_IFR_STRING_OP || control.question->OpCode == EFI_IFR_PASSWORD_OP;
}

// What the question stores for a default: a text for a string id, and never more than it has room for.
std::vector<uint8_t> StoredFormOf(const CONTROL_INFO& control, std::span<const uint8_t> value) {
    if (value.empty() || !HasStorage(control)) return {};
    if (control.question->OpCode == EFI_IFR_PASSWORD_OP && IsPasswordEncoded(control)) return {};
    const size_t width = GetQuestionWidth(control.question);
    if (IsTextQuestion(control) && value.size() == sizeof(EFI_STRING_ID)) {
        return TextToQuestionValue(HiiText(control.hiiHandle, ByteReader(value).U16()), width);
    }
    std::vector<uint8_t> stored(value.begin(), value.end());
    if (control.question->OpCode != EFI_IFR_ORDERED_LIST_OP) stored.resize(width);
    return stored;
}

EFI_STATUS WriteWorkingDefault(const CONTROL_INFO& control, std::span<const uint8_t> value) {
    return WriteQuestionValue(control.variableIndex, GetVarStoreOffset(control), value.size(), value.data());
}

// The value of the control's DEFAULT with that id; empty when it has none.
std::span<const uint8_t> FindExtraDefault(const CONTROL_INFO& control, uint16_t defaultId) {
    ByteReader in(DefaultsArea(control));
    in.Skip(2 * size_t{control.recordDefaultWidth});
    std::span<const uint8_t> found;
    while (!in.AtEnd()) {
        const uint16_t id = in.U16();
        const std::span<const uint8_t> value = in.Bytes(control.recordDefaultWidth);
        if (id == defaultId) found = value;
    }
    return found;
}

}  // namespace

void WriteDefaultBytes(const CONTROL_INFO& control, std::span<const uint8_t> value, VariableCache& cache) {
    const size_t offset = GetVarStoreOffset(control);
    const bool overPasswords = control.variableIndex == kPasswordVariable && offset < kPasswordBytes;
    const size_t skipped = overPasswords ? std::min(kPasswordBytes - offset, value.size()) : 0;
    if (skipped == value.size()) return;
    AccessVariableCache(CacheAccess::kWrite, cache, control.variableIndex, offset + skipped, value.size() - skipped,
                        const_cast<uint8_t*>(&value[skipped]));
}

void WriteControlDefault(const CONTROL_INFO& control, DefaultKind kind, VariableCache& cache) {
    const size_t position = kind == DefaultKind::kStandard ? control.recordDefaultWidth : 0;
    WriteDefaultBytes(control, StoredFormOf(control, DefaultsArea(control).subspan(position, control.defaultWidth)),
                      cache);
}

EFI_STATUS LoadPageDefaults(const CONTROL_INFO& control, uint16_t defaultId) {
    const PAGE_INFO* page = PageAt(control.pageIndex);
    if (page == nullptr || !IsPagePresent(*page)) return EFI_UNSUPPORTED;

    EFI_STATUS status = EFI_SUCCESS;
    bool passedOver = false;
    for (const CONTROL_INFO* question : PageControls(page->pageIndex)) {
        // What the cache holds around the default is not the stored value, so the default cannot be laid over it.
        if (IsUnreadableVariable(question->variableIndex) && HasStorage(*question)) {
            passedOver = true;
            continue;
        }
        if (const auto value = StoredFormOf(*question, FindExtraDefault(*question, defaultId)); !value.empty()) {
            status = WriteWorkingDefault(*question, value);
        }
        if ((question->flags & CONTROL_FLAG_DEFAULT_EXPRESSION) == 0) continue;
        if (const auto value = EvaluateDefaultExpression(*question); !value.empty()) {
            status = WriteWorkingDefault(*question, value);
            if (defaultId == kManufacturingClassId) WriteDefaultBytes(*question, value, gOptimizedDefaults);
        }
    }
    if (!passedOver) return status;
    // No save may pass for having stored these defaults until the values are read anew.
    gDefaultsPassedOver = true;
    return EFI_ERROR(status) ? status : EFI_NOT_READY;
}

std::vector<uint8_t> EvaluateDefaultExpression(const CONTROL_INFO& control) {
    if (!IsQuestionOpcode(control.question)) return {};
    for (const Opcode* opcode : OpcodesInScope(control.question)) {
        if (opcode->OpCode != EFI_IFR_DEFAULT_OP || NextOpcode(opcode)->OpCode != EFI_IFR_VALUE_OP) continue;
        VALUE_STACK_ENTRY result;
        if (EFI_ERROR(EvaluateCondition(NextOpcode(opcode), control, result)))
            return StoredFormOf(control, std::vector<uint8_t>(GetStorageWidth(control), 0));
        if (result.type >= EFI_IFR_TYPE_OTHER || IsTextQuestion(control) != (result.type == EFI_IFR_TYPE_STRING))
            return {};
        const size_t width = IsTextQuestion(control) ? sizeof(EFI_STRING_ID) : GetStorageWidth(control);
        return StoredFormOf(control, BytesOf(result.value).first(std::min(width, sizeof result.value)));
    }
    return {};
}
