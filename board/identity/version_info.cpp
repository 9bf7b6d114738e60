#include "board/identity/version_info.h"

#include <string>

#include "platform/build_settings.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/post_logo.h"

namespace {

constexpr char kSetupRelease[] = "2.17";

EFI_STATUS GetRecord(uint32_t selector, const char** record) {
    if (selector != FIRMWARE_INFO_SETUP_VERSION) return EFI_NOT_FOUND;
    const std::string_view date = kBuildDate;
    static const std::string version =
        FormatAscii("%a.%a%a.%a", kSetupRelease, kVersionMajor, kVersionMinor, date.substr(date.rfind('/') + 1));
    *record = version.c_str();
    return EFI_SUCCESS;
}

FirmwareVersionInfoProtocol gVersionInfo = {GetRecord};

}  // namespace

void InstallVersionInfo() { InstallProtocol(&gVersionInfo); }
