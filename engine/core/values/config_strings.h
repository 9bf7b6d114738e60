// The configuration strings through which the varstores that drivers serve are read and written.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/setup_records.h"

// "GUID=...&NAME=...&PATH=...", which names the varstore and its driver.
EFI_STATUS GetConfigHeader(const VARIABLE_INFO& variable, std::u16string& header);
// The name in the header: none for a name/value varstore, whose names follow the header.
std::u16string_view ConfigName(const VARIABLE_INFO& variable);
void AppendOffsetWidth(std::u16string& request, size_t offset, size_t width);

// `value` gets exactly `width` bytes, however many digits the driver answers with.
EFI_STATUS ReadVarStoreConfig(uint32_t variableIndex, size_t offset, size_t width, std::vector<uint8_t>& value);
EFI_STATUS WriteVarStoreConfig(uint32_t variableIndex, std::span<const uint8_t> value);
// Hands a configuration to its driver, which may use BrowserCallback meanwhile.
EFI_STATUS RouteConfig(const std::u16string& configuration);

// Writes every "OFFSET=...&WIDTH=...&VALUE=..." of the text into the block, as far as the block reaches.
// EFI_INVALID_PARAMETER when the text has none.
EFI_STATUS ConfigToVariableBlock(std::u16string_view text, std::span<uint8_t> block);
