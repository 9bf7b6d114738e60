#include "engine/core/values/config_strings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "engine/core/callbacks.h"
#include "engine/core/hii_protocols.h"
#include "engine/core/questions.h"
#include "engine/core/setup_tables.h"
#include "platform/runtime/byte_reader.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/phase_trace.h"
#include "platform/runtime/print.h"
#include "platform/runtime/text.h"

namespace {

// Network drivers keep the adapter's own settings here, and setup must never write them back.
constexpr std::u16string_view kUndiVarStoreName = u"UndiNVData";
constexpr EFI_GUID kUndiVarStoreGuid = "A31ABB16-C627-475B-988E-7EE0776740F3"_guid;

// A name/value value up to this size is a number, a longer one a text.
constexpr size_t kLongestNumber = sizeof(uint64_t);
constexpr size_t kDigitsPerCharacter = 4;

constexpr std::u16string_view kSmallDigits = u"0123456789abcdef";
constexpr std::u16string_view kCapitalDigits = u"0123456789ABCDEF";

void AppendByte(std::u16string& text, unsigned byte, std::u16string_view digits) {
    text += digits[byte >> 4 & 0xF];
    text += digits[byte & 0xF];
}

std::u16string BufferToConfigHex(std::span<const uint8_t> bytes) {
    std::u16string text;
    for (const uint8_t byte : bytes) AppendByte(text, byte, kSmallDigits);
    return text;
}

// These give an empty text when memory is short.
std::u16string StringToConfigHex(std::u16string_view string, std::u16string_view digits) {
    std::u16string text;
    if (!TryReserve(text, 4 * string.size())) return text;
    for (const char16_t character : string) {
        AppendByte(text, character >> 8, digits);
        AppendByte(text, character, digits);
    }
    return text;
}

// The bytes as one little-endian number.
std::u16string BytesToHexText(std::span<const uint8_t> bytes) {
    std::u16string text;
    if (!TryReserve(text, 2 * bytes.size())) return text;
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) AppendByte(text, *byte, kCapitalDigits);
    return text;
}

std::u16string ValueToConfigHex(std::span<const uint8_t> value) {
    if (value.size() <= kLongestNumber) return BytesToHexText(value);
    return StringToConfigHex(QuestionValueToText(value), kCapitalDigits);
}

std::u16string_view LeadingDigits(std::u16string_view text) {
    return {text.begin(), std::ranges::find_if(text, [](char16_t character) { return HexDigitValue(character) < 0; })};
}

// The number that the text starts with, cut or padded with zeros to fill the buffer.
void HexStringToBuffer(std::u16string_view text, std::span<uint8_t> buffer) {
    const std::u16string_view digits = LeadingDigits(text);
    std::ranges::fill(buffer, 0);
    for (size_t place = 0; place < digits.size() && place / 2 < buffer.size(); ++place) {
        buffer[place / 2] |= static_cast<uint8_t>(HexDigitValue(digits[digits.size() - 1 - place]) << (place % 2 * 4));
    }
}

// The characters that the text starts with, as many as fit the buffer.
void HexTextToBytes(std::u16string_view text, std::span<uint8_t> buffer) {
    for (text = LeadingDigits(text); text.size() >= kDigitsPerCharacter && buffer.size() >= sizeof(char16_t);) {
        HexStringToBuffer(text.substr(0, kDigitsPerCharacter), buffer.first(sizeof(char16_t)));
        text.remove_prefix(kDigitsPerCharacter);
        buffer = buffer.subspan(sizeof(char16_t));
    }
}

// Nothing for a number too long for 64 bits, which cut to fit would name another place.
std::optional<uint64_t> ParseConfigNumber(std::u16string_view text) {
    std::u16string_view digits = LeadingDigits(text);
    while (digits.size() > 1 && digits.front() == u'0') digits.remove_prefix(1);
    if (digits.size() > 2 * sizeof(uint64_t)) return std::nullopt;
    std::array<uint8_t, sizeof(uint64_t)> bytes;
    HexStringToBuffer(digits, bytes);
    return std::bit_cast<uint64_t>(bytes);
}

// Moves the text on to just after the element's name; false when it has no such element.
bool SkipTo(std::u16string_view& text, std::u16string_view element) {
    const size_t position = text.find(element);
    if (position == text.npos) return false;
    text.remove_prefix(position + element.size());
    return true;
}

// The response from its value on; nothing when it lacks an element.
std::optional<std::u16string_view> ValidateConfigResults(std::u16string_view text, const VARIABLE_INFO& variable) {
    if (!text.starts_with(u"GUID=") || !SkipTo(text, u"&NAME=") || !SkipTo(text, u"&PATH=")) return std::nullopt;
    const bool found = variable.IsNameValue()
                           ? SkipTo(text, Format(u"&%s=", variable.name))
                           : SkipTo(text, u"&OFFSET=") && SkipTo(text, u"&WIDTH=") && SkipTo(text, u"&VALUE=");
    if (!found) return std::nullopt;
    return text;
}

// Four digits to a character; nothing when a character is no digit or one is left over.
std::optional<std::u16string> ConfigHexToString(std::u16string_view digits) {
    if (digits.size() % kDigitsPerCharacter != 0) return std::nullopt;
    std::u16string text;
    for (; !digits.empty(); digits.remove_prefix(kDigitsPerCharacter)) {
        char16_t character = 0;
        for (const char16_t digit : digits.substr(0, kDigitsPerCharacter)) {
            const int value = HexDigitValue(digit);
            if (value < 0) return std::nullopt;
            character = static_cast<char16_t>(character << 4 | value);
        }
        text += character;
    }
    return text;
}

bool EqualIgnoringCase(std::u16string_view first, std::u16string_view second) {
    return first.size() == second.size() && std::ranges::equal(first, second, [](char16_t a, char16_t b) {
               return HexDigitValue(a) >= 0 ? HexDigitValue(a) == HexDigitValue(b) : a == b;
           });
}

// Some drivers answer for a buffer varstore only under a name of their own, not the one that their forms declare.
struct DriverStoreName {
    EFI_HII_HANDLE hiiHandle;
    EFI_GUID guid;
    std::u16string declared;
    std::u16string driver;
};
std::vector<DriverStoreName> gDriverStoreNames;

DriverStoreName* FindDriverStoreName(const VARIABLE_INFO& variable) {
    const auto found = std::ranges::find_if(gDriverStoreNames, [&](const DriverStoreName& known) {
        return known.hiiHandle == variable.hiiHandle && known.guid == variable.guid && known.declared == variable.name;
    });
    return found != gDriverStoreNames.end() ? &*found : nullptr;
}

struct DriverStoreAnswer {
    std::u16string name;
    std::u16string block;  // the configuration of the store under that name, from its GUID to the next
};

// The one name under which the driver's whole configuration holds the varstore's GUID, with the one block that holds
// it; no block when there are several.
std::optional<DriverStoreAnswer> AskDriverForStoreName(const VARIABLE_INFO& variable) {
    EFI_HII_CONFIG_ACCESS_PROTOCOL* access = nullptr;
    if (EFI_ERROR(GetConfigAccess(variable.hiiHandle, access))) return std::nullopt;
    const char16_t* progress = nullptr;
    char16_t* results = nullptr;
    EFI_STATUS status;
    {
        const ScopedFlag inDriver(gInDriverCallback);
        status = access->ExtractConfig(access, nullptr, &progress, &results);
    }
    const PoolPtr<char16_t> owned(EFI_ERROR(status) ? nullptr : results);
    if (!owned) return std::nullopt;

    constexpr std::u16string_view kGuidElement = u"GUID=", kNameElement = u"&NAME=";
    const std::u16string guid = BufferToConfigHex(BytesOf(variable.guid));
    std::optional<DriverStoreAnswer> found;
    size_t blocks = 0;
    std::u16string_view text(owned.get());
    for (size_t at = text.find(kGuidElement); at != text.npos; at = text.find(kGuidElement, at + 1)) {
        std::u16string_view block = text.substr(at + kGuidElement.size());
        if (!EqualIgnoringCase(block.substr(0, guid.size()), guid)) continue;
        block.remove_prefix(guid.size());
        if (!block.starts_with(kNameElement)) continue;
        block.remove_prefix(kNameElement.size());
        const std::optional<std::u16string> name = ConfigHexToString(block.substr(0, block.find(u'&')));
        if (!name || (found && found->name != *name)) return std::nullopt;
        if (!found) found = DriverStoreAnswer{*name, {}};
        // Without room for the block the store is asked again under its name.
        if (++blocks == 1) (void)TryAppend(found->block, text.substr(at, text.find(kGuidElement, at + 1) - at));
    }
    if (found && blocks != 1) found->block.clear();
    return found;
}

// Whether the store's block of the driver's whole configuration answers for exactly these bytes, as their own request
// would have; not when it names other bytes, or more than one run of them.
bool AnswersFor(std::u16string_view block, size_t offset, size_t width) {
    constexpr std::u16string_view kOffsetElement = u"&OFFSET=";
    const size_t at = block.find(kOffsetElement);
    if (at == block.npos || block.find(kOffsetElement, at + 1) != block.npos) return false;
    std::u16string_view run = block.substr(at + kOffsetElement.size());
    const std::optional<uint64_t> from = ParseConfigNumber(run);
    if (!from || *from != offset || !SkipTo(run, u"&WIDTH=")) return false;
    const std::optional<uint64_t> length = ParseConfigNumber(run);
    return length && *length == width;
}

// A varstore's header as built while the drivers' lookups are kept; it holds their device paths.
struct ConfigHeader {
    EFI_HII_HANDLE handle;
    EFI_GUID guid;
    std::u16string name;
    std::u16string header;
    uint32_t generation;  // Of the handle's lookups.
};
std::vector<ConfigHeader> gKeptHeaders;
uint32_t gKeptHeadersGeneration = kNoLookupGeneration;

std::vector<ConfigHeader>::iterator FindKeptHeader(EFI_HII_HANDLE handle, const EFI_GUID& guid,
                                                   std::u16string_view name) {
    if (DriverLookupGeneration() != gKeptHeadersGeneration) return gKeptHeaders.end();
    return std::ranges::find_if(gKeptHeaders, [&](const ConfigHeader& header) {
        return header.handle == handle && header.guid == guid && header.name == name;
    });
}

// Without room to keep it, the header is built again next time.
void KeepHeader(EFI_HII_HANDLE handle, const EFI_GUID& guid, std::u16string_view name, const std::u16string& header) {
    if (const uint32_t generation = DriverLookupGeneration(); generation != gKeptHeadersGeneration) {
        gKeptHeaders = {};
        gKeptHeadersGeneration = generation;
    }
    // One that its handle's driver may no longer own.
    if (const auto stale = FindKeptHeader(handle, guid, name); stale != gKeptHeaders.end()) gKeptHeaders.erase(stale);
    (void)TryAppend(gKeptHeaders,
                    ConfigHeader{handle, guid, std::u16string(name), header, DriverLookupGeneration(handle)});
}

// After a driver refused a varstore's header: true when it knows the varstore under another name, which is then used.
// `block` is the store's configuration in the driver's answer, if it gave one block of it.
bool LearnDriverStoreName(const VARIABLE_INFO& variable, std::u16string* block = nullptr) {
    if (variable.IsNameValue() || FindDriverStoreName(variable) != nullptr) return false;
    std::optional<DriverStoreAnswer> answer = AskDriverForStoreName(variable);
    if (!answer || answer->name == variable.name) return false;
    if (!TryAppend(gDriverStoreNames, DriverStoreName{variable.hiiHandle, variable.guid, variable.name, answer->name}))
        return false;
    if (block != nullptr) *block = std::move(answer->block);
    return true;
}

EFI_STATUS BuildReadRequest(const VARIABLE_INFO& variable, size_t offset, size_t width, std::u16string& request) {
    if (const EFI_STATUS status = GetConfigHeader(variable, request); EFI_ERROR(status)) return status;
    if (variable.IsNameValue()) {
        request += Format(u"&%s", variable.name);
    } else {
        AppendOffsetWidth(request, offset, width);
    }
    return EFI_SUCCESS;
}

EFI_STATUS BuildWriteRequest(const VARIABLE_INFO& variable, std::span<const uint8_t> value, std::u16string& request) {
    if (const EFI_STATUS status = GetConfigHeader(variable, request); EFI_ERROR(status)) return status;
    if (variable.IsNameValue()) {
        request += Format(u"&%s=%s", variable.name, ValueToConfigHex(value));
    } else {
        // The whole store goes as text, four times its size, which the memory left may not hold.
        AppendOffsetWidth(request, 0, value.size());
        const std::u16string hex = BytesToHexText(value);
        if (hex.size() != 2 * value.size() || !TryAppend(request, std::u16string_view(u"&VALUE=")) ||
            !TryAppend(request, std::u16string_view(hex))) {
            return EFI_OUT_OF_RESOURCES;
        }
    }
    return EFI_SUCCESS;
}

// Routing hands a request that names its blocks to the driver's Config Access unchanged, and adds to the answer the
// defaults that it works out of the driver's whole form package, which setup never reads: that is most of a read's
// cost. Asked directly, the driver gives the same value. A store whose driver has no Config Access is routing's to
// find.
EFI_STATUS ExtractConfig(const VARIABLE_INFO& variable, const std::u16string& request, PoolPtr<char16_t>& response) {
    const TracedPhase phase("routing reads");
    const ScopedFlag inDriver(gInDriverCallback);
    const char16_t* progress = nullptr;
    char16_t* results = nullptr;
    EFI_HII_CONFIG_ACCESS_PROTOCOL* access = nullptr;
    EFI_STATUS status = GetConfigAccess(variable.hiiHandle, access);
    if (!EFI_ERROR(status)) {
        status = access->ExtractConfig(access, request.c_str(), &progress, &results);
    } else if (!variable.IsNameValue()) {
        status = gHiiConfigRouting->ExtractConfig(gHiiConfigRouting, request.c_str(), &progress, &results);
    }
    if (!EFI_ERROR(status)) response.reset(results);
    return status;
}

}  // namespace

std::u16string_view ConfigName(const VARIABLE_INFO& variable) {
    if (variable.IsNameValue()) return {};
    const DriverStoreName* known = FindDriverStoreName(variable);
    return known != nullptr ? std::u16string_view(known->driver) : std::u16string_view(variable.name);
}

EFI_STATUS GetConfigHeader(const VARIABLE_INFO& variable, std::u16string& header) {
    const bool keeps = DriverLookupGeneration() != kNoLookupGeneration;
    const std::u16string_view name = ConfigName(variable);
    if (keeps) {
        const auto kept = FindKeptHeader(variable.hiiHandle, variable.guid, name);
        if (kept != gKeptHeaders.end() && kept->generation == DriverLookupGeneration(variable.hiiHandle)) {
            header = kept->header;
            return EFI_SUCCESS;
        }
    }
    const EFI_DEVICE_PATH_PROTOCOL* path = nullptr;
    if (const EFI_STATUS status = GetHandleDevicePath(variable.hiiHandle, path); EFI_ERROR(status)) return status;
    // Written in one block, with room for the offset and width that most requests add: a header is made for every
    // store that is read or written.
    constexpr std::u16string_view kGuidElement = u"GUID=", kNameElement = u"&NAME=", kPathElement = u"&PATH=";
    constexpr size_t kRoomForOffsetAndWidth = 40;
    const std::span<const uint8_t> pathBytes = DevicePathBytes(path);
    std::u16string built;
    if (!TryReserve(built, kGuidElement.size() + 2 * sizeof(EFI_GUID) + kNameElement.size() +
                               kDigitsPerCharacter * name.size() + kPathElement.size() + 2 * pathBytes.size() +
                               kRoomForOffsetAndWidth)) {
        return EFI_OUT_OF_RESOURCES;
    }
    built += kGuidElement;
    for (const uint8_t byte : BytesOf(variable.guid)) AppendByte(built, byte, kSmallDigits);
    built += kNameElement;
    for (const char16_t character : name) {
        AppendByte(built, character >> 8, kSmallDigits);
        AppendByte(built, character, kSmallDigits);
    }
    built += kPathElement;
    for (const uint8_t byte : pathBytes) AppendByte(built, byte, kSmallDigits);
    header = std::move(built);
    if (keeps) KeepHeader(variable.hiiHandle, variable.guid, name, header);
    return EFI_SUCCESS;
}

void AppendOffsetWidth(std::u16string& request, size_t offset, size_t width) {
    const auto appendNumber = [&request](uint64_t number) {
        std::array<char16_t, 2 * sizeof number> digits;
        size_t count = 0;
        do {
            digits[count++] = kSmallDigits[number & 0xF];
            number >>= 4;
        } while (number != 0);
        while (count > 0) request += digits[--count];
    };
    request += u"&OFFSET=";
    appendNumber(offset);
    request += u"&WIDTH=";
    appendNumber(width);
}

EFI_STATUS ReadVarStoreConfig(uint32_t variableIndex, size_t offset, size_t width, std::vector<uint8_t>& value) {
    if (width == 0) return EFI_NOT_FOUND;
    const VARIABLE_INFO& variable = *VariableAt(variableIndex);
    std::u16string request;
    if (const EFI_STATUS status = BuildReadRequest(variable, offset, width, request); EFI_ERROR(status)) return status;

    const ScopedCallbackContext context({variable.hiiHandle, variableIndex});
    PoolPtr<char16_t> response;
    EFI_STATUS status = ExtractConfig(variable, request, response);
    std::u16string learned;
    if (status == EFI_NOT_FOUND && LearnDriverStoreName(variable, &learned)) {
        // The whole configuration that told the name holds the value too, unless it holds other bytes of the store.
        if (AnswersFor(learned, offset, width)) {
            status = EFI_SUCCESS;
        } else {
            learned.clear();
            status = BuildReadRequest(variable, offset, width, request);
            if (!EFI_ERROR(status)) status = ExtractConfig(variable, request, response);
        }
    }
    if (EFI_ERROR(status)) return status;
    const char16_t* text = !learned.empty() ? learned.c_str() : response.get();
    const auto digits = text ? ValidateConfigResults(text, variable) : std::nullopt;
    if (!digits) return EFI_NOT_FOUND;

    value.clear();
    if (!TryResize(value, width)) return EFI_OUT_OF_RESOURCES;
    if (variable.IsNameValue() && width > kLongestNumber) {
        HexTextToBytes(*digits, value);
    } else {
        HexStringToBuffer(*digits, value);
    }
    return EFI_SUCCESS;
}

EFI_STATUS WriteVarStoreConfig(uint32_t variableIndex, std::span<const uint8_t> value) {
    const VARIABLE_INFO& variable = *VariableAt(variableIndex);
    if (variable.name == kUndiVarStoreName && variable.guid == kUndiVarStoreGuid) return EFI_SUCCESS;
    std::u16string configuration;
    if (const EFI_STATUS status = BuildWriteRequest(variable, value, configuration); EFI_ERROR(status)) return status;
    const ScopedCallbackContext context({variable.hiiHandle, variableIndex});
    EFI_STATUS status = RouteConfig(configuration);
    if (status == EFI_NOT_FOUND && LearnDriverStoreName(variable)) {
        status = BuildWriteRequest(variable, value, configuration);
        if (!EFI_ERROR(status)) status = RouteConfig(configuration);
    }
    return status;
}

EFI_STATUS RouteConfig(const std::u16string& configuration) {
    if (const EFI_STATUS status = LocateHiiProtocols(); EFI_ERROR(status)) return status;
    const ScopedFlag inDriver(gInDriverCallback);
    const char16_t* progress = nullptr;
    return gHiiConfigRouting->RouteConfig(gHiiConfigRouting, configuration.c_str(), &progress);
}

EFI_STATUS ConfigToVariableBlock(std::u16string_view text, std::span<uint8_t> block) {
    EFI_STATUS status = EFI_INVALID_PARAMETER;
    while (SkipTo(text, u"OFFSET=")) {
        const std::optional<uint64_t> offset = ParseConfigNumber(text);
        if (!SkipTo(text, u"&WIDTH=")) return EFI_INVALID_PARAMETER;
        const std::optional<uint64_t> width = ParseConfigNumber(text);
        if (!offset || !width || !SkipTo(text, u"&VALUE=")) return EFI_INVALID_PARAMETER;
        if (*offset < block.size())
            HexStringToBuffer(text, block.subspan(*offset, std::min(*width, block.size() - *offset)));
        status = EFI_SUCCESS;
    }
    return status;
}
