// The part of defaults.h that keeps the user's own defaults.
#include <algorithm>

#include "engine/core/defaults.h"
#include "engine/core/hooks.h"
#include "engine/core/setup_tables.h"
#include "engine/core/variable_cache.h"
#include "platform/runtime/byte_reader.h"
#include "platform/runtime/byte_writer.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/password_record.h"

namespace {

// The stored variable is a 32-bit count and that many of these, each followed by its value.
#pragma pack(push, 1)
struct USER_DEFAULTS_RECORD {
    uint32_t variableIndex;
    uint16_t size;
    PACKED_GUID guid;
    std::array<uint8_t, sizeof(VARIABLE_INFO::name)> name;
};
#pragma pack(pop)
static_assert(sizeof(USER_DEFAULTS_RECORD) == 102);

constexpr uint32_t kExemptVariables[] = {kUserDefaultsVariable, kAddInFormsVariable,      kBootOrderVariable,
                                         kLegacyOrderVariable,  kBootOptionCountVariable, kBootMenuCountVariable};

bool IsRecordOf(const USER_DEFAULTS_RECORD& record, const VARIABLE_INFO& variable) {
    const auto name = std::bit_cast<std::array<char16_t, kVariableNameLength>>(record.name);
    return record.guid.Get() == variable.guid && BoundedText(name.data(), name.size()) == variable.name;
}

// The variable list may have changed since the record was written.
std::optional<uint32_t> FindVariableOf(const USER_DEFAULTS_RECORD& record) {
    const uint32_t stated = record.variableIndex;
    if (stated < gVariableCache.size() && gVariableCache[stated].Size() == record.size &&
        IsRecordOf(record, *VariableAt(stated))) {
        return stated;
    }
    for (uint32_t index = 0; index < gVariableCache.size(); ++index) {
        if (VariableAt(index)->size == record.size && IsRecordOf(record, *VariableAt(index))) return index;
    }
    return std::nullopt;
}

void RestoreValue(uint32_t variableIndex, std::span<const uint8_t> value) {
    const std::span<uint8_t> working = gVariableCache[variableIndex].Bytes();
    const size_t end = std::min(value.size(), working.size());
    // Or defaults saved before the administrator's password was set would let the user remove it.
    const size_t first = variableIndex == kPasswordVariable ? std::min(kPasswordBytes, end) : 0;
    std::ranges::copy(value.first(end).subspan(first), working.subspan(first).begin());
}

// Restoring never takes the passwords, so the copy holds none: it is within the operating system's reach.
size_t PasswordBytesOf(const USER_DEFAULTS_RECORD& record) {
    const VARIABLE_INFO* passwords = VariableAt(kPasswordVariable);
    return passwords != nullptr && IsRecordOf(record, *passwords) ? std::min<size_t>(kPasswordBytes, record.size) : 0;
}

}  // namespace

EFI_STATUS ForgetPasswordsInUserDefaults() {
    const VARIABLE_INFO* variable = VariableAt(kUserDefaultsVariable);
    if (variable == nullptr) return EFI_NOT_READY;
    uint32_t attributes = 0;
    PoolBuffer blob = ReadVariable(variable->name, variable->guid, &attributes);
    ByteReader in(blob.Bytes());
    bool changed = false;
    for (uint32_t left = in.U32(); left > 0; --left) {
        const auto record = in.Read<USER_DEFAULTS_RECORD>();
        const std::span<const uint8_t> value = in.Bytes(record.size);
        if (in.Overran()) break;
        const std::span<uint8_t> held = blob.Bytes().subspan(value.data() - blob.data(), PasswordBytesOf(record));
        changed |= std::ranges::any_of(held, [](uint8_t byte) { return byte != 0; });
        WipeMemory(held.data(), held.size());
    }
    if (!changed) return EFI_SUCCESS;
    return WriteVariable(variable->name, variable->guid, attributes, blob.Bytes());
}

EFI_STATUS SaveUserDefaults() {
    if (kUserDefaultsVariable >= gVariableCache.size()) return EFI_NOT_READY;
    ByteWriter records;
    uint32_t count = 0;
    bool passedOver = false;
    for (uint32_t index = 0; index < gVariableCache.size(); ++index) {
        const std::span<const uint8_t> value = gVariableCache[index].Bytes();
        if (std::ranges::binary_search(kExemptVariables, index) || value.size() > UINT16_MAX) continue;
        // The cache holds a default for a setting that could not be read; kept as the user's, it would come back over
        // the stored one.
        if (IsUnreadableVariable(index)) {
            passedOver = true;
            continue;
        }
        const VARIABLE_INFO& variable = *VariableAt(index);
        const USER_DEFAULTS_RECORD record{index, static_cast<uint16_t>(value.size()),
                                          std::bit_cast<PACKED_GUID>(variable.guid),
                                          std::bit_cast<decltype(USER_DEFAULTS_RECORD::name)>(variable.name)};
        records.Write(record);
        const size_t passwordBytes = PasswordBytesOf(record);
        records.Fill(passwordBytes).Bytes(value.subspan(passwordBytes));
        ++count;
    }

    ByteWriter blob;
    blob.U32(count).Bytes(records.Written());
    if (records.Failed() || blob.Failed()) return EFI_OUT_OF_RESOURCES;
    const EFI_STATUS status = WriteSetupVariable(kUserDefaultsVariable, blob.Written());
    if (EFI_ERROR(status)) return status;
    if (!gVariableCache[kUserDefaultsVariable].Assign(blob.Written())) return EFI_OUT_OF_RESOURCES;
    return passedOver ? EFI_NOT_READY : EFI_SUCCESS;
}

EFI_STATUS RestoreUserDefaults() {
    const std::vector<uint8_t> blob = GetCachedVariable(kUserDefaultsVariable);
    if (blob.empty()) return EFI_NOT_FOUND;

    ByteReader in(blob);
    for (uint32_t left = in.U32(); left > 0; --left) {
        const auto record = in.Read<USER_DEFAULTS_RECORD>();
        const std::span<const uint8_t> value = in.Bytes(record.size);
        if (in.Overran()) break;
        const std::optional<uint32_t> index = FindVariableOf(record);
        if (!index) continue;
        // As with the defaults: no save may pass for having stored a value laid over one that was never read.
        if (IsUnreadableVariable(*index)) {
            gDefaultsPassedOver = true;
            continue;
        }
        RestoreValue(*index, value);
    }
    CallHook(HOOK_AFTER_RESTORE_USER_DEFAULTS);
    gResetRequired = true;
    return EFI_SUCCESS;
}
