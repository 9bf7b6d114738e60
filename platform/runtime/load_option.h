// The Boot#### and Driver#### variables.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/uefi/protocols/device_path.h"

// `path` and `data` refer to the bytes that were parsed.
struct LoadOption {
    uint32_t attributes;
    std::u16string description;
    std::span<const uint8_t> path;
    std::span<const uint8_t> data;

    const EFI_DEVICE_PATH_PROTOCOL* Path() const {
        return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(path.data());
    }
};

// Nothing unless the description ends and the first device path is whole.
std::optional<LoadOption> ParseLoadOption(std::span<const uint8_t> bytes);
std::vector<uint8_t> SerializeLoadOption(const LoadOption& option);

// The numbers of the global variables named `prefix` and four capital hexadecimal digits, in ascending order.
std::vector<uint16_t> ListLoadOptions(std::u16string_view prefix);
std::u16string BootOptionVariableName(uint16_t number);
