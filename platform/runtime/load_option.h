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

// An option as read, or why there is none. A shortage says nothing of the stored option, which may well be sound: a
// caller must not act on it as on a malformed one.
struct ParsedLoadOption {
    std::optional<LoadOption> option;
    bool outOfMemory = false;
};

// No option unless the description ends and the first device path is whole, nor when memory is short for the copy
// of the description.
ParsedLoadOption ParseLoadOption(std::span<const uint8_t> bytes);
// Empty when memory is short for it, which no option is otherwise.
std::vector<uint8_t> SerializeLoadOption(const LoadOption& option);

struct LoadOptionVariable {
    uint16_t number;
    std::u16string name;  // as stored, in whatever case its writer chose
};

// The global variables named `prefix` and four hexadecimal digits, matched without regard to case, one for each
// number, in ascending order. Nothing when the store could not be listed whole (see ListVariables).
std::optional<std::vector<LoadOptionVariable>> ListLoadOptions(std::u16string_view prefix);
std::optional<std::vector<uint16_t>> ListLoadOptionNumbers(std::u16string_view prefix);

// The name under which option `number` is stored; the usual capital spelling when there is none. Nothing when the
// store had to be searched and could not be listed whole.
std::optional<std::u16string> LoadOptionVariableName(std::u16string_view prefix, uint16_t number);
// The names of many options, as LoadOptionVariableName gives them, with the store walked once at most: where one walk
// could not list it whole, the next would not either.
class LoadOptionNames {
public:
    explicit LoadOptionNames(std::u16string_view prefix) : prefix_(prefix) {}
    std::optional<std::u16string> Of(uint16_t number);

private:
    std::u16string_view prefix_;
    bool walked_ = false;
    std::optional<std::vector<LoadOptionVariable>> options_;
};

// The usual name, for writing a new option.
std::u16string BootOptionVariableName(uint16_t number);
