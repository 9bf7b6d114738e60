#include "platform/runtime/load_option.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/byte_writer.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/print.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variables.h"

namespace {

// Other tools write the name in either case, "boot000a" as well as "Boot000A".
std::optional<uint16_t> OptionNumber(std::u16string_view name, std::u16string_view prefix) {
    constexpr size_t kDigits = 4;
    if (name.size() != prefix.size() + kDigits || !EqualsIgnoreCase(name.substr(0, prefix.size()), prefix)) {
        return std::nullopt;
    }
    uint16_t number = 0;
    for (const char16_t digit : name.substr(prefix.size())) {
        if (HexDigitValue(digit) < 0) return std::nullopt;
        number = static_cast<uint16_t>(number * 16 + HexDigitValue(digit));
    }
    return number;
}

std::u16string CanonicalName(std::u16string_view prefix, uint16_t number) { return Format(u"%s%04X", prefix, number); }

}  // namespace

ParsedLoadOption ParseLoadOption(std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    LoadOption option{.attributes = in.U32()};
    const uint16_t pathSize = in.U16();
    const std::span<const uint8_t> description = in.Utf16Characters();
    option.path = in.Bytes(pathSize);
    option.data = in.Rest();
    if (in.Overran() || !IsValidDevicePath(option.path)) return {};
    if (!TryCopyUtf16(description, option.description)) return {.outOfMemory = true};
    return {.option = std::move(option)};
}

std::vector<uint8_t> SerializeLoadOption(const LoadOption& option) {
    ByteWriter out;
    out.U32(option.attributes).U16(static_cast<uint16_t>(option.path.size())).Utf16String(option.description);
    return out.Bytes(option.path).Bytes(option.data).Take();
}

std::optional<std::vector<LoadOptionVariable>> ListLoadOptions(std::u16string_view prefix) {
    std::optional<std::vector<VariableName>> variables = ListVariables();
    if (!variables) return std::nullopt;
    std::vector<LoadOptionVariable> options;
    for (VariableName& variable : *variables) {
        const std::optional<uint16_t> number = OptionNumber(variable.name, prefix);
        if (!number || variable.vendor != EFI_GLOBAL_VARIABLE) continue;
        if (!TryAppend(options, LoadOptionVariable{*number, std::move(variable.name)})) return std::nullopt;
    }
    // Where one number is stored under two spellings, the usual one is the option.
    std::ranges::sort(options, [&](const LoadOptionVariable& first, const LoadOptionVariable& second) {
        if (first.number != second.number) return first.number < second.number;
        return (first.name == CanonicalName(prefix, first.number)) >
               (second.name == CanonicalName(prefix, second.number));
    });
    const auto sameNumber = [](const LoadOptionVariable& first, const LoadOptionVariable& second) {
        return first.number == second.number;
    };
    options.erase(std::unique(options.begin(), options.end(), sameNumber), options.end());
    return options;
}

std::optional<std::vector<uint16_t>> ListLoadOptionNumbers(std::u16string_view prefix) {
    const std::optional<std::vector<LoadOptionVariable>> options = ListLoadOptions(prefix);
    if (!options) return std::nullopt;
    std::vector<uint16_t> numbers;
    if (!TryReserve(numbers, options->size())) return std::nullopt;
    for (const LoadOptionVariable& option : *options) numbers.push_back(option.number);
    return numbers;
}

std::optional<std::u16string> LoadOptionVariableName(std::u16string_view prefix, uint16_t number) {
    // The usual spelling costs one look-up; only a missing one walks the store.
    std::u16string name = CanonicalName(prefix, number);
    if (VariableExists(name.c_str(), EFI_GLOBAL_VARIABLE)) return name;
    std::optional<std::vector<LoadOptionVariable>> options = ListLoadOptions(prefix);
    if (!options) return std::nullopt;
    for (LoadOptionVariable& option : *options) {
        if (option.number == number) return std::move(option.name);
    }
    return name;
}

std::optional<std::u16string> LoadOptionNames::Of(uint16_t number) {
    std::u16string name = CanonicalName(prefix_, number);
    if (VariableExists(name.c_str(), EFI_GLOBAL_VARIABLE)) return name;
    if (!std::exchange(walked_, true)) options_ = ListLoadOptions(prefix_);
    if (!options_) return std::nullopt;
    for (const LoadOptionVariable& option : *options_) {
        if (option.number == number) return option.name;
    }
    return name;
}

std::u16string BootOptionVariableName(uint16_t number) { return CanonicalName(u"Boot", number); }
