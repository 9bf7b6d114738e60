#include "board/boot_manager/boot_manager.h"

#include "board/boot_manager/boot_manager_protocol.h"
#include "board/boot_manager/drive_options.h"
#include "board/console/console_control.h"
#include "board/console/key_input.h"
#include "platform/runtime/hob.h"
#include "platform/runtime/print.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/boot_flow.h"
#include "platform/uefi/private/boot_ui_services.h"

namespace {

constexpr char kLanguages[] = "en-US;fr-FR;zh-cht;chs;ja-JP;de-DE;es-ES;ru-RU;ko-KR";
constexpr char kFirstLanguage[] = "en-US";

void PublishLanguages() {
    if (!VariableExists(u"PlatformLangCodes", EFI_GLOBAL_VARIABLE)) {
        WriteVariableAs(u"PlatformLangCodes", EFI_GLOBAL_VARIABLE, kVariableBsRt, kLanguages);
    }
    if (!VariableExists(u"PlatformLang", EFI_GLOBAL_VARIABLE)) {
        WriteVariableAs(u"PlatformLang", EFI_GLOBAL_VARIABLE, kVariableNvBsRt, kFirstLanguage);
    }
}

// Such a boot has come for the flash utility, with which setup then opens.
void AskForSetupInFlashBoot() {
    if (GetBootMode() != BOOT_ON_FLASH_UPDATE && GetBootMode() != BOOT_IN_RECOVERY_MODE) return;
    WriteVariableAs<uint32_t>(u"BootFlow", BootFlowGuid, kVariableBs, BOOT_FLOW_FIRMWARE_UPDATE);
}

EFI_STATUS Run() {
    BootUiServicesProtocol* bootUi;
    const EFI_STATUS status = LocateProtocol(&bootUi);
    if (EFI_ERROR(status)) return status;

    // The user may stay in setup for as long as they like.
    gBS->SetWatchdogTimer(0, 0, 0, nullptr);
    RefreshDriveOptions();
    AskForSetupInFlashBoot();
    DebugPrint("Boot manager: POST\n");
    // Last, because its arrival completes the consoles and starts the POST screen.
    InstallConsoleControl();
    return bootUi->RunBootFlow();
}

BootManagerProtocol gBootManager = {Run};

}  // namespace

void InstallBootManager() {
    PublishLanguages();
    InstallKeyInput();
    InstallProtocol(&gBootManager);
}
