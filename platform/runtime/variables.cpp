#include "platform/runtime/variables.h"

#include "platform/runtime/command_variables.h"

PoolBuffer ReadVariable(const char16_t* name, const EFI_GUID& vendor, uint32_t* attributes) {
    size_t size = 0;
    if (gRT->GetVariable(name, &vendor, nullptr, &size, nullptr) != EFI_BUFFER_TOO_SMALL) return {};
    PoolBuffer value = PoolBuffer::Allocate(size);
    uint32_t stored = 0;
    if (!value || EFI_ERROR(gRT->GetVariable(name, &vendor, &stored, &size, value.data()))) return {};
    if (!AcceptVariableAttributes(name, vendor, stored)) return {};
    if (attributes) *attributes = stored;
    return PoolBuffer::Adopt(value.Release(), size);
}

bool VariableExists(const char16_t* name, const EFI_GUID& vendor) {
    // The size probe gives no attributes, so a command variable is read whole to be checked.
    if (FindCommandVariable(name, vendor)) return !ReadVariable(name, vendor).empty();
    size_t size = 0;
    return gRT->GetVariable(name, &vendor, nullptr, &size, nullptr) == EFI_BUFFER_TOO_SMALL;
}

EFI_STATUS WriteVariable(const char16_t* name, const EFI_GUID& vendor, uint32_t attributes,
                         std::span<const uint8_t> bytes) {
    return gRT->SetVariable(name, &vendor, attributes, bytes.size(), bytes.data());
}

EFI_STATUS DeleteVariable(const char16_t* name, const EFI_GUID& vendor) {
    return gRT->SetVariable(name, &vendor, 0, 0, nullptr);
}

std::vector<VariableName> ListVariables() {
    std::vector<VariableName> variables;
    std::vector<char16_t> name(64);
    EFI_GUID vendor{};
    for (;;) {
        size_t size = name.size() * sizeof(char16_t);
        const EFI_STATUS status = gRT->GetNextVariableName(&size, name.data(), &vendor);
        if (status == EFI_BUFFER_TOO_SMALL && size > name.size() * sizeof(char16_t)) {
            name.resize(size / sizeof(char16_t) + 1);
        } else if (EFI_ERROR(status)) {
            return variables;
        } else {
            variables.push_back({name.data(), vendor});
        }
    }
}
