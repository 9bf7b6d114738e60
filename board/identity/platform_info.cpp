#include "board/identity/platform_info.h"

#include <string>

#include "platform/build_settings.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/platform_register.h"
#include "platform/uefi/private/post_logo.h"

namespace {

constexpr char kSetupRelease[] = "2.17";
// The other kinds would send the setup driver to memory-controller registers that this board does not have.
constexpr uint8_t kGenericPlatformKind = 0;

EFI_STATUS GetRecord(uint32_t selector, const char** record) {
    if (selector != FIRMWARE_INFO_SETUP_VERSION) return EFI_NOT_FOUND;
    const std::string_view date = kBuildDate;
    static const std::string version =
        FormatAscii("%a.%a%a.%a", kSetupRelease, kVersionMajor, kVersionMinor, date.substr(date.rfind('/') + 1));
    *record = version.c_str();
    return EFI_SUCCESS;
}

EFI_STATUS ReadRegister(PlatformRegisterProtocol*, uint32_t address, uint8_t* value) {
    if (address != PLATFORM_REGISTER_KIND) return EFI_UNSUPPORTED;
    *value = kGenericPlatformKind;
    return EFI_SUCCESS;
}

FirmwareVersionInfoProtocol gVersionInfo = {GetRecord};
PlatformRegisterProtocol gRegisters = {.Read = ReadRegister};

}  // namespace

void InstallPlatformInfo() {
    InstallProtocol(&gVersionInfo);
    InstallProtocol(&gRegisters);
}
