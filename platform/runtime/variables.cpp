#include "platform/runtime/variables.h"

#include <algorithm>

#include "platform/runtime/command_variables.h"
#include "platform/runtime/fallible.h"

std::optional<PoolBuffer> TryReadVariable(const char16_t* name, const EFI_GUID& vendor, uint32_t* attributes,
                                          size_t expectedSize) {
    size_t size = expectedSize;
    PoolBuffer value = PoolBuffer::AllocateUncleared(size);
    if (size != 0 && !value) return std::nullopt;
    uint32_t stored = 0;
    EFI_STATUS status = gRT->GetVariable(name, &vendor, value ? &stored : nullptr, &size, value.data());
    // A store that holds no bytes for it answers success.
    if (status == EFI_NOT_FOUND || (status == EFI_SUCCESS && size == 0)) return PoolBuffer();
    if (status == EFI_BUFFER_TOO_SMALL) {
        value = PoolBuffer::Allocate(size);
        if (!value) return std::nullopt;
        status = gRT->GetVariable(name, &vendor, &stored, &size, value.data());
        // Deleted since the size was asked for.
        if (status == EFI_NOT_FOUND) return PoolBuffer();
    }
    if (EFI_ERROR(status)) return std::nullopt;
    if (!AcceptVariableAttributes(name, vendor, stored)) return PoolBuffer();
    if (attributes) *attributes = stored;
    return PoolBuffer::Adopt(value.Release(), size);
}

PoolBuffer ReadVariable(const char16_t* name, const EFI_GUID& vendor, uint32_t* attributes) {
    std::optional<PoolBuffer> stored = TryReadVariable(name, vendor, attributes);
    return stored ? std::move(*stored) : PoolBuffer();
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

std::optional<std::vector<VariableName>> ListVariables() {
    // Most names fit; a longer one makes the firmware ask for more.
    constexpr size_t kUsualNameLength = 64;
    std::vector<VariableName> variables;
    std::vector<char16_t> name;
    if (!TryResize(name, kUsualNameLength)) return std::nullopt;
    EFI_GUID vendor{};
    for (;;) {
        size_t size = name.size() * sizeof(char16_t);
        const EFI_STATUS status = gRT->GetNextVariableName(&size, name.data(), &vendor);
        if (status == EFI_NOT_FOUND) return variables;
        if (status == EFI_BUFFER_TOO_SMALL && size > name.size() * sizeof(char16_t)) {
            // The buffer still holds the last name, from which the walk goes on.
            if (!TryResize(name, size / sizeof(char16_t) + 1)) return std::nullopt;
            continue;
        }
        if (EFI_ERROR(status)) return std::nullopt;
        const auto end = std::ranges::find(name, u'\0');
        if (end == name.end()) return std::nullopt;
        std::u16string text;
        if (!TryAppend(text, std::u16string_view(name.data(), static_cast<size_t>(end - name.begin()))) ||
            !TryAppend(variables, VariableName{std::move(text), vendor})) {
            return std::nullopt;
        }
    }
}
