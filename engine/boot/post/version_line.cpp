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

// Once every language's line holds the version, it stays so for the boot: the boot flow fills the lines and each
// entry into setup would only read them all again.
bool gVersionLinesFilled;

uint32_t Nibbles(std::string_view digits) {
    uint32_t value = 0;
    for (const char digit : digits) value = value << 4 | ((digit - '0') & 0xF);
    return value;
}

std::u16string FormatVersion(const std::u16string& format, const FirmwareVersion& version) {
    return Format(format, version.major, version.minor, version.build, version.year);
}

}  // namespace

EFI_STATUS FormatFirmwareVersion(std::u16string& text) {
    constexpr std::string_view kShape = "0.00.0000.0000";
    const auto* provider = LocateProtocol<FirmwareVersionInfoProtocol>();
    if (!provider) return EFI_NOT_FOUND;
    const char* record = nullptr;
    if (const EFI_STATUS status = provider->GetRecord(FIRMWARE_INFO_SETUP_VERSION, &record); EFI_ERROR(status)) {
        return status;
    }
    const std::string_view digits = record != nullptr ? record : "";
    if (digits.size() < kShape.size()) return EFI_UNSUPPORTED;
    text = FormatVersion(text, {Nibbles(digits.substr(0, 1)), Nibbles(digits.substr(2, 2)),
                                Nibbles(digits.substr(5, 4)), Nibbles(digits.substr(10, 4))});
    return EFI_SUCCESS;
}

void UpdateVersionStrings() {
    if (gVersionLinesFilled || gLanguages.empty()) return;
    bool filled = true;
    for (const SetupLanguage& language : gLanguages) {
        const std::optional<std::u16string> format = HiiGetString(gSetupHiiHandle, STR_VERSION_LINE, language.wideCode);
        if (!format) return;
        std::u16string line = *format;
        if (EFI_ERROR(FormatFirmwareVersion(line))) line = FormatVersion(*format, kBuiltInVersion);
        // A line filled in before has nothing left to fill, and each string written costs the database dearly.
        if (line != *format && SetHiiString(gSetupHiiHandle, STR_VERSION_LINE, language.wideCode, line) == kNoString) {
            filled = false;
        }
    }
    gVersionLinesFilled = filled;
}
