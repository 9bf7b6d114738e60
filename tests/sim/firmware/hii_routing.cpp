#include "tests/sim/firmware/hii_routing.h"

#include <algorithm>
#include <charconv>

#include "tests/sim/firmware/device_paths.h"
#include "tests/sim/firmware/handles.h"
#include "tests/sim/firmware/hii_database.h"
#include "tests/sim/firmware/nvram.h"
#include "tests/sim/firmware/pool.h"
#include "tests/sim/firmware/read_refusals.h"

namespace sim {
namespace {

constexpr size_t kLargestBlock = 0x10000;

// Reads the "NAME=digits" elements of a configuration string in order.
class Elements {
public:
    explicit Elements(const char16_t* text) : start_(text), text_(ToUtf8(text)) {}

    bool AtEnd() const { return position_ == text_.size(); }
    const char16_t* Position() const { return start_ + position_; }
    std::string TextSince(const char16_t* mark) const { return ToUtf8({mark, Position()}); }

    // The digits of the next element as bytes in reading order, if it has this name.
    std::optional<Bytes> Take(const std::string& name) {
        const std::string prefix = (position_ ? "&" : "") + name + "=";
        if (text_.compare(position_, prefix.size(), prefix) != 0) return std::nullopt;
        const size_t begin = position_ + prefix.size();
        const size_t end = std::min(text_.find('&', begin), text_.size());
        const std::string digits = std::string((end - begin) % 2, '0') + text_.substr(begin, end - begin);
        Bytes bytes(digits.size() / 2);
        for (size_t i = 0; i < bytes.size(); ++i) {
            const char* pair = &digits[2 * i];
            if (std::from_chars(pair, pair + 2, bytes[i], 16).ptr != pair + 2) return std::nullopt;
        }
        position_ = end;
        return bytes;
    }

    std::optional<size_t> TakeNumber(const std::string& name) {
        const std::optional<Bytes> bytes = Take(name);
        if (!bytes || bytes->empty()) return std::nullopt;
        size_t number = 0;
        for (const uint8_t byte : *bytes) number = std::min(number << 8 | byte, kLargestBlock);
        return number;
    }

private:
    const char16_t* start_;
    std::string text_;
    size_t position_ = 0;
};

struct Header {
    EFI_GUID guid{};
    std::u16string name;
    Bytes path;
};

std::optional<Header> TakeHeader(Elements& in) {
    const std::optional<Bytes> guid = in.Take("GUID"), name = in.Take("NAME"), path = in.Take("PATH");
    if (!guid || !name || !path || guid->size() != sizeof(EFI_GUID) || name->size() % 2) return std::nullopt;
    Header header{.name = {}, .path = *path};
    std::memcpy(&header.guid, guid->data(), sizeof header.guid);
    for (size_t i = 0; i < name->size(); i += 2) header.name += static_cast<char16_t>((*name)[i] << 8 | (*name)[i + 1]);
    return header;
}

EFI_STATUS BlockToConfig(const char16_t* request, const uint8_t* block, size_t size, char16_t** config,
                         const char16_t** progress) {
    if (!progress || !config) return EFI_INVALID_PARAMETER;
    *progress = request;
    if (!request || !block) return EFI_INVALID_PARAMETER;
    Elements in(request);
    if (!TakeHeader(in)) return EFI_INVALID_PARAMETER;
    std::string result = in.TextSince(request);
    while (!in.AtEnd()) {
        *progress = in.Position();
        const std::optional<size_t> offset = in.TakeNumber("OFFSET"), width = in.TakeNumber("WIDTH");
        if (!offset || !width) return EFI_INVALID_PARAMETER;
        if (*offset + *width > size) return EFI_DEVICE_ERROR;
        result += in.TextSince(*progress) + "&VALUE=";
        for (size_t i = *width; i-- > 0;) result += Printf("%02x", block[*offset + i]);
    }
    *progress = in.Position();
    *config = Pool::Get().Duplicate(ToUtf16(result));
    return *config ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS ConfigToBlock(const char16_t* config, uint8_t* block, size_t* size, const char16_t** progress) {
    if (!progress) return EFI_INVALID_PARAMETER;
    *progress = config;
    if (!config || !size) return EFI_INVALID_PARAMETER;
    Elements in(config);
    if (!TakeHeader(in)) return EFI_INVALID_PARAMETER;
    size_t needed = 0;
    while (!in.AtEnd()) {
        *progress = in.Position();
        const std::optional<size_t> offset = in.TakeNumber("OFFSET"), width = in.TakeNumber("WIDTH");
        std::optional<Bytes> value = in.Take("VALUE");
        if (!offset || !width || !value) return EFI_INVALID_PARAMETER;
        std::ranges::reverse(*value);
        value->resize(*width);
        needed = std::max(needed, *offset + *width);
        if (block && *offset + *width <= *size) std::ranges::copy(*value, block + *offset);
    }
    *progress = in.Position();
    if (needed > *size) {
        *size = needed;
        return block ? EFI_BUFFER_TOO_SMALL : EFI_INVALID_PARAMETER;
    }
    *size = needed - 1;  // The index of the last byte written, oddly.
    return block ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}

// Who holds the store that a configuration string names: a driver, or else a variable.
struct Target {
    EFI_STATUS status;
    EFI_HII_CONFIG_ACCESS_PROTOCOL* access = nullptr;
    std::optional<Variable> variable = {};
};

Target TargetOf(const char16_t* text) {
    Elements in(text);
    const std::optional<Header> header = TakeHeader(in);
    if (!header) return {EFI_INVALID_PARAMETER};
    for (const HiiDatabase::PackageList& list : HiiDatabase::Get().Lists()) {
        if (!std::ranges::count(list.packages, HiiPackage(EFI_HII_PACKAGE_DEVICE_PATH, header->path))) continue;
        if (auto* access = Handles::Get().Find<EFI_HII_CONFIG_ACCESS_PROTOCOL>(list.driver))
            return {EFI_SUCCESS, access};
        if (const Variable* variable = Nvram::Get().Find(header->name, header->guid))
            return {EFI_SUCCESS, nullptr, *variable};
    }
    return {EFI_NOT_FOUND};
}

}  // namespace

void HiiRouting::PowerOn() {
    protocol_.ExtractConfig = kMember<&HiiRouting::ExtractConfig>;
    protocol_.ExportConfig = kUnsupported;
    protocol_.RouteConfig = kMember<&HiiRouting::RouteConfig>;
    protocol_.BlockToConfig = [](auto, auto... arguments) {
        ++Get().blockConversions;
        return BlockToConfig(arguments...);
    };
    protocol_.ConfigToBlock = [](auto, auto... arguments) { return ConfigToBlock(arguments...); };
    Handles::Get().Install(&protocol_);
}

EFI_STATUS HiiRouting::ExtractConfig(const char16_t* request, const char16_t** progress, char16_t** results) {
    if (!request || !progress || !results) return EFI_INVALID_PARAMETER;
    requests.push_back(ToUtf8(request));
    *progress = request;
    if (RefusesRead([&] { return "store " + requests.back(); })) return EFI_DEVICE_ERROR;
    const Target target = TargetOf(request);
    if (EFI_ERROR(target.status)) return target.status;
    if (target.access) return target.access->ExtractConfig(target.access, request, progress, results);
    return BlockToConfig(request, target.variable->data.data(), target.variable->data.size(), results, progress);
}

EFI_STATUS HiiRouting::RouteConfig(const char16_t* configuration, const char16_t** progress) {
    if (!configuration || !progress) return EFI_INVALID_PARAMETER;
    routed.push_back(ToUtf8(configuration));
    *progress = configuration;
    Target target = TargetOf(configuration);
    if (EFI_ERROR(target.status)) return target.status;
    if (target.access) return target.access->RouteConfig(target.access, configuration, progress);
    Variable& variable = *target.variable;
    size_t size = variable.data.size();
    const EFI_STATUS status = ConfigToBlock(configuration, variable.data.data(), &size, progress);
    if (EFI_ERROR(status)) return status;
    return Nvram::Get().SetVariable(variable.name.c_str(), &variable.guid, variable.attributes, variable.data.size(),
                                    variable.data.data());
}

}  // namespace sim
