// Reads a variable store in the firmware's NVAR format, as "StdDefaults" and "MfgDefaults" hold one. Records lie end to
// end from the start, a table of GUIDs grows down from the end, and a variable's newer values hang on its first record
// in a chain. A damaged store is read as far as its records are sane.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/core/variable_cache.h"

// The variable's current value, inside the store.
std::optional<std::span<const uint8_t>> GetNvarVariable(std::span<const uint8_t> store, std::u16string_view name,
                                                        const EFI_GUID& guid);

// Lays the store's value of a setup variable, if it has one, over the entry. Passwords stay as the entry has them.
void LoadDefaultFromNvarStore(uint32_t variableIndex, std::span<const uint8_t> store, VARIABLE_CACHE_ENTRY& entry);
// The same for every variable of the cache.
void LoadDefaultsFromNvarStore(std::span<const uint8_t> store, VariableCache& cache);
