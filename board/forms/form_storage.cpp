#include "board/forms/form_storage.h"

#include <algorithm>

#include "board/forms/form_data.h"
#include "board/forms/form_symbols.h"
#include "platform/runtime/print.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/setup_services.h"

namespace {

// A variable that could not be read is not known to be absent, and is left alone.
void WriteIfAbsent(const char16_t* name, const EFI_GUID& guid, uint32_t attributes, std::span<const uint8_t> value) {
    const std::optional<PoolBuffer> stored = TryReadVariable(name, guid);
    if (!stored || !stored->empty()) return;
    const EFI_STATUS status = WriteVariable(name, guid, attributes, value);
    if (EFI_ERROR(status)) DebugPrint("forms: cannot create %s: %r\n", name, status);
}

}  // namespace

void SeedVariables() {
    for (const FormVariable* variable : forms::kVariables) {
        if (variable->seeded) WriteIfAbsent(variable->name, variable->guid, variable->attributes, variable->firstValue);
    }
    // Volatile, so that an update brings its own defaults. Stores that a factory put into NVRAM take precedence.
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
    if (!ReadVariable(variable.name, variable.guid, &attributes)) attributes = variable.attributes;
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
