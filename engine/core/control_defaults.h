// The default values that a form gives its questions. Each control here must be a record of the tables, not a copy.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/variable_cache.h"

enum class DefaultKind { kManufacturing, kStandard };

// Writes a default to the control's place in a cache. The passwords of the password record are left as they are.
void WriteDefaultBytes(const CONTROL_INFO& control, std::span<const uint8_t> value, VariableCache& cache);
// Writes the control's default, when it has one, to its place in a cache.
void WriteControlDefault(const CONTROL_INFO& control, DefaultKind kind, VariableCache& cache);
// What a reset button does: loads the defaults of that id for every control on the page of `control`.
EFI_STATUS LoadPageDefaults(const CONTROL_INFO& control, uint16_t defaultId);
// The bytes to store for a default that is an expression: zeros when it cannot be evaluated, nothing when there is
// none or its result fits no value of the question.
std::vector<uint8_t> EvaluateDefaultExpression(const CONTROL_INFO& control);
