#include "engine/boot/post/version_line.h"

#include "engine/boot/languages.h"
#include "engine/core/hii_strings.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/post_logo.h"
#include "resources/string_ids.h"

namespace {

// Every decimal digit is a nibble.
struct FirmwareVersion {
    uint32_t major;
    uint32_t minor;
    uint32_t build;
    uint32_t year;
};

constexpr FirmwareVersion kBuiltInVersion = {2, 0x17, 0x1246, kSetupBuildYear};

uint32_t Nibbles(std::string_view digits) {
    uint32_t value = 0;
    for (const char digit : digits) value = value << 4 | ((digit - '0') & 0xF);
    return value;
}

FirmwareVersion ReadFirmwareVersion() {
    constexpr std::string_view kShape = "0.00.0000.0000";
    const auto* provider = LocateProtocol<FirmwareVersionInfoProtocol>();
    const char* record = nullptr;
    if (!provider || EFI_ERROR(provider->GetRecord(FIRMWARE_INFO_SETUP_VERSION, &record)) || !record) {
        return kBuiltInVersion;
    }
    const std::string_view text = record;
    if (text.size() < kShape.size()) return kBuiltInVersion;
    return {Nibbles(text.substr(0, 1)), Nibbles(text.substr(2, 2)), Nibbles(text.substr(5, 4)),
            Nibbles(text.substr(10, 4))};
}

}  // namespace

void UpdateVersionStrings() {
    const auto [major, minor, build, year] = ReadFirmwareVersion();
    for (const LANGUAGE_ENTRY& language : gLanguages) {
        const std::optional<std::u16string> format = HiiGetString(gSetupHiiHandle, STR_VERSION_LINE, language.wideCode);
        if (!format) return;
        SetHiiString(gSetupHiiHandle, STR_VERSION_LINE, language.wideCode, Format(*format, major, minor, build, year));
    }
}
