// Reading and writing UEFI variables, whole or as a record.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/runtime/byte_reader.h"
#include "platform/runtime/fallible.h"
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

// The stored bytes, empty when the variable is not stored; nothing when it could not be read, because memory ran short
// or the firmware failed. A caller that writes back what it read must not take a failed read for an empty value.
// A variable no larger than `expectedSize` is read with one call to the firmware instead of two.
std::optional<PoolBuffer> TryReadVariable(const char16_t* name, const EFI_GUID& vendor, uint32_t* attributes = nullptr,
                                          size_t expectedSize = 0);

// A variable such as "BootOrder"; a partial last element is dropped. Empty when nothing is stored; nothing when it
// could not be read (see TryReadVariable), so that a shortage is never taken for an empty order.
template <typename T>
std::optional<std::vector<T>> ReadVariableAsArray(const char16_t* name, const EFI_GUID& vendor,
                                                  uint32_t* attributes = nullptr) {
    static_assert(std::is_trivially_copyable_v<T>);
    const std::optional<PoolBuffer> stored = TryReadVariable(name, vendor, attributes);
    if (!stored) return std::nullopt;
    std::vector<T> elements;
    if (!TryResize(elements, stored->size() / sizeof(T))) return std::nullopt;
    if (!elements.empty()) std::memcpy(elements.data(), stored->data(), elements.size() * sizeof(T));
    return elements;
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
