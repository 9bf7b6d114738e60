#include "board/forms/config_access.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "board/forms/callbacks.h"
#include "board/forms/form_storage.h"
#include "board/forms/form_symbols.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/runtime/text.h"
#include "platform/uefi/protocols/hii_config.h"

namespace {

using ConfigAccess = const EFI_HII_CONFIG_ACCESS_PROTOCOL;

// Configuration strings find their driver by its device path.
struct {
    VENDOR_DEVICE_PATH node = {DevicePathHeaderOf<VENDOR_DEVICE_PATH>(), SetupFormSetGuid};
    EFI_DEVICE_PATH_PROTOCOL end = kEndOfDevicePath;
} gDevicePath;

// Whether the configuration string's header names the variable: "GUID=", its bytes, "&NAME=", its characters, and
// "&", in hexadecimal of either case. Compared in place, since each request is weighed against every served variable.
bool NamesVariable(std::u16string_view configuration, const FormVariable& variable) {
    constexpr std::u16string_view kDigits = u"0123456789abcdef";
    size_t at = 0;
    const auto take = [&](char16_t expected) {
        if (at >= configuration.size() || AsciiLower(configuration[at]) != expected) return false;
        ++at;
        return true;
    };
    const auto takeText = [&](std::u16string_view text) { return std::ranges::all_of(text, take); };
    const auto takeHex = [&](uint32_t value, int digits) {
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
            if (!take(kDigits[value >> shift & 0xF])) return false;
        }
        return true;
    };
    if (!takeText(u"guid=")) return false;
    for (const uint8_t byte : BytesOf(variable.guid)) {
        if (!takeHex(byte, 2)) return false;
    }
    if (!takeText(u"&name=")) return false;
    for (const char16_t character : std::u16string_view(variable.name)) {
        if (!takeHex(character, 4)) return false;
    }
    return take(u'&');
}

// The served variable that the header of a configuration string names, or null.
const FormVariable* AddressedVariable(std::u16string_view configuration) {
    for (const FormVariable* variable : forms::kVariables) {
        if (variable->served && NamesVariable(configuration, *variable)) return variable;
    }
    return nullptr;
}

EFI_STATUS ExtractConfig(ConfigAccess*, const char16_t* request, const char16_t** progress, char16_t** results) {
    if (!progress || !results) return EFI_INVALID_PARAMETER;
    *progress = request;
    const FormVariable* variable = request ? AddressedVariable(request) : nullptr;
    const auto* routing = LocateProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
    if (!variable || !routing) return EFI_NOT_FOUND;

    // A default given for a value that could not be read would pass for the stored one.
    const std::optional<std::vector<uint8_t>> stored = TryStoredValue(*variable);
    if (!stored) return EFI_DEVICE_ERROR;
    const std::vector<uint8_t>& value = *stored;
    const std::u16string_view asked = request;
    if (asked.find(u"&OFFSET=") != asked.npos) {
        return routing->BlockToConfig(routing, request, value.data(), value.size(), results, progress);
    }
    // A bare header asks for everything. Its path may be of any length.
    std::u16string whole;
    if (!TryAppend(whole, asked) ||
        !TryAppend(whole, std::u16string_view(Format(u"&OFFSET=0&WIDTH=%x", value.size())))) {
        return EFI_OUT_OF_RESOURCES;
    }
    const EFI_STATUS status =
        routing->BlockToConfig(routing, whole.c_str(), value.data(), value.size(), results, progress);
    *progress = EFI_ERROR(status) ? request : request + asked.size();
    return status;
}

EFI_STATUS RouteConfig(ConfigAccess*, const char16_t* configuration, const char16_t** progress) {
    if (!configuration || !progress) return EFI_INVALID_PARAMETER;
    *progress = configuration;
    const FormVariable* variable = AddressedVariable(configuration);
    const auto* routing = LocateProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
    if (!variable || !routing) return EFI_NOT_FOUND;

    // The bytes that the configuration does not name are kept as stored, so they must be known.
    const std::optional<std::vector<uint8_t>> read = TryStoredValue(*variable);
    if (!read) return EFI_DEVICE_ERROR;
    const std::vector<uint8_t>& stored = *read;
    std::vector<uint8_t> value = stored;
    size_t size = value.size();
    const EFI_STATUS status = routing->ConfigToBlock(routing, configuration, value.data(), &size, progress);
    if (EFI_ERROR(status) || value == stored) return status;
    return StoreValue(*variable, value);
}

EFI_STATUS Callback(ConfigAccess*, EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t,
                    EFI_IFR_TYPE_VALUE* value, EFI_BROWSER_ACTION_REQUEST* request) {
    if (request) *request = EFI_BROWSER_ACTION_REQUEST_NONE;
    // Any other answer to the remaining actions would keep the setup driver from loading a question's default.
    if (action != EFI_BROWSER_ACTION_CHANGING && action != EFI_BROWSER_ACTION_CHANGED) return EFI_UNSUPPORTED;
    if (!value) return EFI_INVALID_PARAMETER;
    if (action == EFI_BROWSER_ACTION_CHANGING) return OnQuestionChanging(question, *value) ? EFI_SUCCESS : EFI_ABORTED;
    OnQuestionChanged(question, *value);
    return EFI_SUCCESS;
}

EFI_HII_CONFIG_ACCESS_PROTOCOL gConfigAccess = {ExtractConfig, RouteConfig, Callback};

}  // namespace

EFI_STATUS InstallConfigAccess(EFI_HANDLE* driver) {
    *driver = nullptr;
    const EFI_STATUS status = InstallProtocol(&gDevicePath.node.Header, driver);
    return EFI_ERROR(status) ? status : InstallProtocol(&gConfigAccess, driver);
}
