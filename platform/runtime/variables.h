// Reading and writing UEFI variables, whole or as a record.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/byte_reader.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/services.h"

// Empty when the variable is absent or cannot be read.
PoolBuffer ReadVariable(const char16_t* name, const EFI_GUID& vendor, uint32_t* attributes = nullptr);

// Nothing when the variable is absent or shorter than the record; bytes beyond the record are ignored.
template <typename T>
std::optional<T> ReadVariableAs(const char16_t* name, const EFI_GUID& vendor, uint32_t* attributes = nullptr) {
    const PoolBuffer stored = ReadVariable(name, vendor, attributes);
    if (stored.size() < sizeof(T)) return std::nullopt;
    return ByteReader(stored.Bytes()).Read<T>();
}

// A variable such as "BootOrder"; a partial last element is dropped.
template <typename T>
std::vector<T> ReadVariableAsArray(const char16_t* name, const EFI_GUID& vendor, uint32_t* attributes = nullptr) {
    const PoolBuffer stored = ReadVariable(name, vendor, attributes);
    const T* first = reinterpret_cast<const T*>(stored.data());
    return {first, first + stored.size() / sizeof(T)};
}

bool VariableExists(const char16_t* name, const EFI_GUID& vendor);

EFI_STATUS WriteVariable(const char16_t* name, const EFI_GUID& vendor, uint32_t attributes,
                         std::span<const uint8_t> bytes);

template <typename T>
EFI_STATUS WriteVariableAs(const char16_t* name, const EFI_GUID& vendor, uint32_t attributes, const T& value) {
    return WriteVariable(name, vendor, attributes, BytesOf(value));
}

EFI_STATUS DeleteVariable(const char16_t* name, const EFI_GUID& vendor);

struct VariableName {
    std::u16string name;
    EFI_GUID vendor;
};

// Every variable, in the firmware's own order. Nothing when the list could not be had whole, because memory ran short
// or the firmware failed to walk its store: a caller that picks a free name or deletes what is not listed must not
// act on part of the store.
std::optional<std::vector<VariableName>> ListVariables();
