#include "engine/core/values/variable_config_access.h"

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/hii_protocols.h"
#include "engine/core/values/config_strings.h"
#include "platform/runtime/byte_reader.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variables.h"

namespace {

constexpr std::u16string_view kGuidElement = u"GUID=";
constexpr std::u16string_view kNameElement = u"&NAME=";
constexpr std::u16string_view kPathElement = u"&PATH=";
constexpr std::u16string_view kOffsetElement = u"&OFFSET=";
constexpr size_t kGuidDigits = 2 * sizeof(EFI_GUID);
constexpr size_t kDigitsPerCharacter = 4;
constexpr size_t kLongestName = 80;

// Two digits to a byte, in memory order; false when a character is no digit or one is left over.
bool ConfigHexToBytes(std::u16string_view digits, PoolBuffer& bytes) {
    if (digits.empty() || digits.size() % 2 != 0 || !bytes.Resize(digits.size() / 2)) return false;
    for (size_t i = 0; i < digits.size(); i += 2) {
        const int high = HexDigitValue(digits[i]);
        const int low = HexDigitValue(digits[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i / 2] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

// Four digits to a character.
std::optional<std::u16string> ConfigNameFromHex(std::u16string_view digits) {
    PoolBuffer bytes;
    if (digits.size() % kDigitsPerCharacter != 0 || digits.size() / kDigitsPerCharacter > kLongestName ||
        !ConfigHexToBytes(digits, bytes)) {
        return std::nullopt;
    }
    std::u16string name;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) name += static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1]);
    return name;
}

struct ConfigTarget {
    EFI_GUID guid;
    std::u16string name;
};

// The variable that a request or configuration names. When it names none, `stop` is where the text went wrong.
std::optional<ConfigTarget> ParseConfigTarget(std::u16string_view text, size_t& stop) {
    stop = 0;
    if (!text.starts_with(kGuidElement)) return std::nullopt;
    stop = kGuidElement.size();
    PoolBuffer guid;
    if (text.size() < stop + kGuidDigits || !ConfigHexToBytes(text.substr(stop, kGuidDigits), guid)) {
        return std::nullopt;
    }
    stop += kGuidDigits;
    if (!text.substr(stop).starts_with(kNameElement)) return std::nullopt;
    stop += kNameElement.size();
    const size_t nameEnd = text.find(u'&', stop);
    const auto name = nameEnd != text.npos ? ConfigNameFromHex(text.substr(stop, nameEnd - stop)) : std::nullopt;
    if (!name) return std::nullopt;
    return ConfigTarget{ByteReader(guid.Bytes()).Guid(), *name};
}

// Whether the PATH element holds a device path of a known kind that leads to a handle.
bool ConfigPathMatches(std::u16string_view text) {
    const size_t start = text.find(kPathElement);
    if (start == text.npos) return false;
    text.remove_prefix(start + kPathElement.size());
    PoolBuffer path;
    if (!ConfigHexToBytes(text.substr(0, text.find(u'&')), path) || !IsValidDevicePath(path.Bytes())) return false;
    const auto* first = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(path.data());
    const bool knownType =
        (first->Type >= HARDWARE_DEVICE_PATH && first->Type <= BBS_DEVICE_PATH) || first->Type == END_DEVICE_PATH_TYPE;
    return knownType && LocateDevice(EFI_DEVICE_PATH_PROTOCOL::kGuid, first) != nullptr;
}

// ConfigToBlock, with the block grown once when the configuration reaches past its end.
EFI_STATUS ConfigIntoBlock(const char16_t* configuration, PoolBuffer& block, const char16_t** progress) {
    for (bool grown = false;; grown = true) {
        size_t size = block.size();
        const EFI_STATUS status = gHiiConfigRouting->ConfigToBlock(
            gHiiConfigRouting, configuration, block.empty() ? nullptr : block.data(), &size, progress);
        const bool tooSmall = status == EFI_BUFFER_TOO_SMALL || status == EFI_DEVICE_ERROR ||
                              (block.empty() && status == EFI_INVALID_PARAMETER);
        if (!tooSmall || grown || size <= block.size()) return status;
        if (!block.Resize(size)) return EFI_OUT_OF_RESOURCES;
    }
}

EFI_STATUS VariableCallback(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, EFI_BROWSER_ACTION, EFI_QUESTION_ID, uint8_t,
                            EFI_IFR_TYPE_VALUE*, EFI_BROWSER_ACTION_REQUEST*) {
    return EFI_UNSUPPORTED;
}

}  // namespace

const EFI_HII_CONFIG_ACCESS_PROTOCOL gVariableConfigAccess = {VariableExtractConfig, VariableRouteConfig,
                                                              VariableCallback};

EFI_STATUS VariableExtractConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const char16_t* request,
                                 const char16_t** progress, char16_t** results) {
    if (request == nullptr || progress == nullptr || results == nullptr) return EFI_INVALID_PARAMETER;
    const std::u16string_view asked(request);
    size_t stop = 0;
    const std::optional<ConfigTarget> target = ParseConfigTarget(asked, stop);
    *progress = request + stop;
    if (!target) return EFI_INVALID_PARAMETER;
    if (EFI_ERROR(LocateHiiProtocols())) return EFI_NOT_FOUND;
    const PoolBuffer value = ReadVariable(target->name.c_str(), target->guid);
    if (!value) return EFI_NOT_FOUND;

    std::u16string whole(asked);
    if (asked.find(kOffsetElement) == asked.npos) AppendOffsetWidth(whole, 0, value.size());
    const char16_t* reached = whole.c_str();
    const EFI_STATUS status = gHiiConfigRouting->BlockToConfig(gHiiConfigRouting, whole.c_str(), value.data(),
                                                               value.size(), results, &reached);
    *progress = request + (EFI_ERROR(status) ? std::min<size_t>(reached - whole.c_str(), asked.size()) : asked.size());
    return status;
}

EFI_STATUS VariableRouteConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const char16_t* configuration,
                               const char16_t** progress) {
    if (configuration == nullptr || progress == nullptr) return EFI_INVALID_PARAMETER;
    const std::u16string_view text(configuration);
    size_t stop = 0;
    const std::optional<ConfigTarget> target = ParseConfigTarget(text, stop);
    *progress = configuration + stop;
    if (!target) return EFI_INVALID_PARAMETER;
    if (!ConfigPathMatches(text) || EFI_ERROR(LocateHiiProtocols())) return EFI_NOT_FOUND;

    uint32_t attributes = 0;
    PoolBuffer block = ReadVariable(target->name.c_str(), target->guid, &attributes);
    if (!block) attributes = kVariableNvBs;
    if (const EFI_STATUS status = ConfigIntoBlock(configuration, block, progress); EFI_ERROR(status)) return status;
    return WriteVariable(target->name.c_str(), target->guid, attributes, block.Bytes());
}
