#include "engine/core/forms/var_stores.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/core/forms/table_editing.h"
#include "engine/core/hii_strings.h"
#include "engine/core/variable_cache.h"
#include "platform/runtime/fallible.h"

namespace {

std::u16string_view NameOf(const VARIABLE_INFO& variable) { return variable.name; }

// Cuts the name to what the record holds.
template <typename Characters>
void SetName(VARIABLE_INFO& variable, const Characters& name) {
    std::ranges::fill(variable.name, 0);
    for (size_t i = 0; i < name.size() && i < kVariableNameLength - 1 && name[i] != 0; ++i) variable.name[i] = name[i];
}

VARIABLE_INFO ReadVarStore(const Opcode* opcode) {
    VARIABLE_INFO variable{};
    if (opcode->OpCode == EFI_IFR_VARSTORE_OP) {
        const auto& store = OpcodeAs<EFI_IFR_VARSTORE>(opcode);
        variable.guid = store.Guid.Get();
        variable.varStoreId = store.VarStoreId;
        variable.size = store.Size;
        SetName(variable, OpcodeField(opcode, sizeof store, kVariableNameLength));
    } else if (opcode->OpCode == EFI_IFR_VARSTORE_EFI_OP) {
        const auto& store = OpcodeAs<EFI_IFR_VARSTORE_EFI>(opcode);
        variable.guid = store.Guid.Get();
        variable.varStoreId = store.VarStoreId;
        variable.attributes = store.Attributes;
        variable.flags = VARIABLE_FLAG_EFI_VARIABLE;
        variable.size =
            static_cast<uint16_t>(OpcodeNumber(opcode, offsetof(EFI_IFR_VARSTORE_EFI, Size), sizeof(uint16_t)));
        SetName(variable, OpcodeField(opcode, sizeof store, kVariableNameLength));
    } else {
        const auto& store = OpcodeAs<EFI_IFR_VARSTORE_NAME_VALUE>(opcode);
        variable.guid = store.Guid.Get();
        variable.varStoreId = store.VarStoreId;
        variable.flags = VARIABLE_FLAG_NAME_VALUE;
    }
    return variable;
}

// The variable of one name of the name/value varstore whose first variable is given; nothing when memory is short.
std::optional<uint32_t> GetNamedVariable(uint32_t firstIndex, uint16_t nameToken, size_t width) {
    VARIABLE_INFO named = *VariableAt(firstIndex);
    SetName(named, HiiText(named.hiiHandle, nameToken));
    named.nameToken = nameToken;
    named.size = static_cast<uint16_t>(width);

    for (uint32_t index = firstIndex; index < VariableCount(); ++index) {
        VARIABLE_INFO& variable = *VariableAt(index);
        const bool sameStore = variable.IsNameValue() && variable.guid == named.guid &&
                               (variable.hiiHandle == named.hiiHandle || variable.hiiHandle == nullptr);
        if (sameStore && (NameOf(variable).empty() || NameOf(variable) == NameOf(named))) {
            variable = named;
            return index;
        }
    }
    return AppendVariable(named);
}

}  // namespace

bool IsVarStoreOpcode(const Opcode* opcode) {
    return opcode->OpCode >= EFI_IFR_VARSTORE_OP && opcode->OpCode <= EFI_IFR_VARSTORE_EFI_OP;
}

bool AddSetupNamedVariable(const EFI_GUID& formSetGuid) {
    for (uint32_t index = 0; index < VariableCount(); ++index) {
        const VARIABLE_INFO& variable = *VariableAt(index);
        if (variable.guid == formSetGuid && (NameOf(variable) == u"Setup" || NameOf(variable) == u"setup")) return true;
    }
    VARIABLE_INFO variable{};
    variable.guid = formSetGuid;
    variable.attributes = kVariableNvBsRt;
    SetName(variable, std::u16string_view(u"Setup"));
    return AppendVariable(variable).has_value();
}

bool VarStoreMap::CanTakeOver(uint32_t variableIndex, const VARIABLE_INFO& declared) const {
    const VARIABLE_INFO& variable = *VariableAt(variableIndex);
    if (variable.guid != declared.guid) return false;
    const bool unbound = variable.hiiHandle == nullptr;

    // A buffer varstore may share the GUID of a name/value one, and must not lose its record to it.
    if (declared.IsNameValue()) return variable.IsNameValue() && (unbound || variable.hiiHandle == handle_);

    return NameOf(variable) == NameOf(declared) &&
           (variable.hiiHandle == handle_ || variableIndex == 0 || IsDirectVariable(variableIndex, variable) ||
            (unbound && variable.size == declared.size));
}

void VarStoreMap::AddVarStore(const Opcode* opcode) {
    VARIABLE_INFO declared = ReadVarStore(opcode);
    declared.hiiHandle = handle_;

    uint32_t index = 0;
    while (index < VariableCount() && !CanTakeOver(index, declared)) ++index;
    if (VARIABLE_INFO* variable = VariableAt(index)) {
        variable->hiiHandle = handle_;
        variable->flags = declared.flags;
        variable->varStoreId = declared.varStoreId;
        if (!declared.IsNameValue()) variable->size = declared.size;
    } else if (!AppendVariable(declared)) {
        outOfMemory_ = true;
        return;
    }
    if (!TryAppend(entries_, Entry{static_cast<uint16_t>(declared.varStoreId), index})) outOfMemory_ = true;
}

uint32_t VarStoreMap::GetQuestionVariable(const Opcode* question, size_t width) {
    const uint16_t varStoreId = OpcodeAs<EFI_IFR_QUESTION_HEADER>(question).VarStoreId;
    const auto entry = std::ranges::find(entries_, varStoreId, &Entry::varStoreId);
    if (entry == entries_.end()) return 0;
    if (!VariableAt(entry->variableIndex)->IsNameValue()) return entry->variableIndex;
    const auto named =
        GetNamedVariable(entry->variableIndex, OpcodeAs<EFI_IFR_QUESTION_HEADER>(question).VarStoreInfo, width);
    if (!named) outOfMemory_ = true;
    return named.value_or(0);
}
