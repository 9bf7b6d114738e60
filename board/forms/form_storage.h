// The variables behind the forms: as stored, and as the user is editing them.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "board/forms/form_variable.h"

// Takes each stored variable that is declared without runtime access out of the operating system's reach, writes the
// first value of each seeded variable that is absent, and publishes the two defaults stores.
void SeedVariables();

// The first value stands in for whatever part of the variable is not stored, and for all of it when it could not be
// read: for readers that write nothing back.
std::vector<uint8_t> StoredValue(const FormVariable& variable);
// The same, but nothing when the variable could not be read.
std::optional<std::vector<uint8_t>> TryStoredValue(const FormVariable& variable);
EFI_STATUS StoreValue(const FormVariable& variable, std::span<const uint8_t> value);

// The setup driver's working copy, which its next save stores. Empty outside setup.
std::span<uint8_t> EditedValue(const FormVariable& variable);

// Null outside setup, and when the variable is too short.
template <typename T>
T* EditedValueAs(const FormVariable& variable) {
    const std::span<uint8_t> value = EditedValue(variable);
    return value.size() >= sizeof(T) ? reinterpret_cast<T*>(value.data()) : nullptr;
}
