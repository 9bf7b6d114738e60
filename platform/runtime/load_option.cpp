#include "platform/runtime/load_option.h"

#include <algorithm>

#include "platform/runtime/byte_writer.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/print.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variables.h"

namespace {

std::optional<uint16_t> OptionNumber(std::u16string_view name, std::u16string_view prefix) {
    constexpr size_t kDigits = 4;
    if (!name.starts_with(prefix) || name.size() != prefix.size() + kDigits) return std::nullopt;
    uint16_t number = 0;
    for (const char16_t digit : name.substr(prefix.size())) {
        if (HexDigitValue(digit) < 0 || digit != AsciiUpper(digit)) return std::nullopt;
        number = static_cast<uint16_t>(number * 16 + HexDigitValue(digit));
    }
    return number;
}

}  // namespace

std::optional<LoadOption> ParseLoadOption(std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    LoadOption option{.attributes = in.U32()};
    const uint16_t pathSize = in.U16();
    option.description = in.Utf16String();
    option.path = in.Bytes(pathSize);
    option.data = in.Rest();
    if (in.Overran() || !IsValidDevicePath(option.path)) return std::nullopt;
    return option;
}

std::vector<uint8_t> SerializeLoadOption(const LoadOption& option) {
    ByteWriter out;
    out.U32(option.attributes).U16(static_cast<uint16_t>(option.path.size())).Utf16String(option.description);
    return out.Bytes(option.path).Bytes(option.data).Take();
}

std::vector<uint16_t> ListLoadOptions(std::u16string_view prefix) {
    std::vector<uint16_t> numbers;
    for (const VariableName& variable : ListVariables()) {
        const std::optional<uint16_t> number = OptionNumber(variable.name, prefix);
        if (number && variable.vendor == EFI_GLOBAL_VARIABLE) numbers.push_back(*number);
    }
    std::ranges::sort(numbers);
    return numbers;
}

std::u16string BootOptionVariableName(uint16_t number) { return Format(u"Boot%04X", number); }
