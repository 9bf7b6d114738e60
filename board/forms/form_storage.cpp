#include "board/forms/form_storage.h"

#include <algorithm>

#include "board/forms/form_data.h"
#include "board/forms/form_symbols.h"
#include "platform/runtime/print.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/password_record.h"
#include "platform/uefi/private/setup_services.h"

namespace {

// A variable that could not be read is not known to be absent, and is left alone.
void WriteIfAbsent(const char16_t* name, const EFI_GUID& guid, uint32_t attributes, std::span<const uint8_t> value) {
    const std::optional<PoolBuffer> stored = TryReadVariable(name, guid);
    if (!stored || !stored->empty()) return;
    const EFI_STATUS status = WriteVariable(name, guid, attributes, value);
    if (EFI_ERROR(status)) DebugPrint("forms: cannot create %s: %r\n", name, status);
}

bool IsWithinReach(uint32_t attributes) { return (attributes & EFI_VARIABLE_RUNTIME_ACCESS) != 0; }

// Stored with runtime access, it came from an earlier version or from the operating system, which could change it
// behind the password ever after. A non-volatile one keeps its values; a volatile one cannot have outlived the reset,
// so it is dropped and seeded afresh.
void TakeOutOfReach(const FormVariable& variable) {
    uint32_t attributes = 0;
    const std::optional<PoolBuffer> stored = TryReadVariable(variable.name, variable.guid, &attributes);
    if (!stored || stored->empty() || !IsWithinReach(attributes)) return;
    // A variable keeps its attributes until it is deleted; should the new one not take, the old one comes back.
    EFI_STATUS status = DeleteVariable(variable.name, variable.guid);
    if (!EFI_ERROR(status) && (variable.attributes & EFI_VARIABLE_NON_VOLATILE) != 0) {
        status = WriteVariable(variable.name, variable.guid, variable.attributes, stored->Bytes());
        if (EFI_ERROR(status)) WriteVariable(variable.name, variable.guid, attributes, stored->Bytes());
    }
    if (EFI_ERROR(status)) DebugPrint("forms: %s stays within the system's reach: %r\n", variable.name, status);
}

// A factory's copy in NVRAM has no runtime access; one with it would make the defaults whatever the system chose.
void DropDefaultsWithinReach(const char16_t* name) {
    uint32_t attributes = 0;
    const std::optional<PoolBuffer> stored = TryReadVariable(name, DefaultsVariableGuid, &attributes);
    if (stored && !stored->empty() && IsWithinReach(attributes)) DeleteVariable(name, DefaultsVariableGuid);
}

}  // namespace

void SeedVariables() {
    for (const FormVariable* variable : forms::kVariables) {
        // The password record is the setup driver's to take over, since its passwords must be hashed anew.
        if (!IsWithinReach(variable->attributes) && variable->guid != ZELVKTSetupGuid) TakeOutOfReach(*variable);
        if (variable->seeded) WriteIfAbsent(variable->name, variable->guid, variable->attributes, variable->firstValue);
    }
    // Volatile, so that an update brings its own defaults. Stores that a factory put into NVRAM take precedence.
    DropDefaultsWithinReach(u"StdDefaults");
    DropDefaultsWithinReach(u"MfgDefaults");
    WriteIfAbsent(u"StdDefaults", DefaultsVariableGuid, EFI_VARIABLE_BOOTSERVICE_ACCESS, forms::kStandardDefaults);
    WriteIfAbsent(u"MfgDefaults", DefaultsVariableGuid, EFI_VARIABLE_BOOTSERVICE_ACCESS, forms::kFailSafeDefaults);
}

std::vector<uint8_t> StoredValue(const FormVariable& variable) {
    std::optional<std::vector<uint8_t>> value = TryStoredValue(variable);
    return value ? std::move(*value) : std::vector<uint8_t>(variable.firstValue.begin(), variable.firstValue.end());
}

std::optional<std::vector<uint8_t>> TryStoredValue(const FormVariable& variable) {
    const std::optional<PoolBuffer> stored = TryReadVariable(variable.name, variable.guid);
    if (!stored) return std::nullopt;
    std::vector<uint8_t> value(variable.firstValue.begin(), variable.firstValue.end());
    std::copy_n(stored->begin(), std::min(stored->size(), value.size()), value.begin());
    return value;
}

EFI_STATUS StoreValue(const FormVariable& variable, std::span<const uint8_t> value) {
    // The firmware refuses to change the attributes of an existing variable.
    uint32_t attributes = 0;
    const PoolBuffer stored = ReadVariable(variable.name, variable.guid, &attributes);
    if (!stored) attributes = variable.attributes;
    // Setup's entry stores the same few values at every boot, and each write costs the firmware a search of its store.
    if (stored && std::ranges::equal(stored.Bytes(), value)) return EFI_SUCCESS;
    return WriteVariable(variable.name, variable.guid, attributes, value);
}

std::span<uint8_t> EditedValue(const FormVariable& variable) {
    const auto* services = LocateProtocol<SetupServicesProtocol>();
    void* data = nullptr;
    size_t size = 0;
    if (!services || EFI_ERROR(services->FindSetupVariable(variable.name, &variable.guid, &data, &size)) || !data) {
        return {};
    }
    return {static_cast<uint8_t*>(data), size};
}
