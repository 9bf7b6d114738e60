#include "engine/core/driver_entry.h"

#include "engine/boot/boot_flow.h"
#include "engine/boot/boot_ui_services.h"
#include "engine/boot/post/post_keys.h"
#include "engine/boot/post/post_screen.h"
#include "engine/boot/security/passwords.h"
#include "engine/core/callbacks.h"
#include "engine/core/form_browser.h"
#include "engine/core/forms/refresh_events.h"
#include "engine/core/hii_protocols.h"
#include "engine/core/hii_strings.h"
#include "engine/core/hooks.h"
#include "engine/core/setup_data.h"
#include "engine/core/setup_image.h"
#include "engine/core/variable_cache.h"
#include "engine/textui/browser/application.h"
#include "engine/textui/screen_buffer.h"
#include "platform/runtime/command_variables.h"
#include "platform/runtime/services.h"
#include "resources/string_ids.h"

EFI_HANDLE gBootUiServicesHandle = nullptr;

namespace {

// Deeper boot flows run inside a text-mode setup that the outer one still needs.
constexpr size_t kOutermostSetupNesting = 2;

// Without its strings the driver still boots the machine, so a failure is not one of the driver.
void RegisterOwnStrings() {
    void* list = nullptr;
    auto* database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
    if (database == nullptr || EFI_ERROR(gBS->OpenProtocol(gImageHandle, &EFI_HII_PACKAGE_LIST_PROTOCOL_GUID, &list,
                                                           gImageHandle, nullptr, EFI_OPEN_PROTOCOL_GET_PROTOCOL))) {
        return;
    }
    EFI_HII_HANDLE handle = nullptr;
    const auto* header = static_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(list);
    if (!EFI_ERROR(database->NewPackageList(database, header, nullptr, &handle))) gSetupHiiHandle = handle;
}

void UnregisterOwnStrings() {
    auto* database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
    if (database != nullptr && gSetupHiiHandle != nullptr) database->RemovePackageList(database, gSetupHiiHandle);
    gSetupHiiHandle = nullptr;
}

void InstallProtocols() {
    if (EFI_ERROR(InstallProtocol(&gBootUiServices, &gBootUiServicesHandle))) return;
    UninstallOtherFormBrowser();
    InstallProtocol(&gFormBrowser, &gBootUiServicesHandle);
    InstallProtocol(&gBootLogoUpdate, &gBootUiServicesHandle);
}

template <typename Protocol>
void UninstallOwn(Protocol& protocol) {
    gBS->UninstallProtocolInterface(gBootUiServicesHandle, &Protocol::kGuid, &protocol);
}

void UninstallProtocols() {
    RemovePostKeyInterface();
    if (gBootUiServicesHandle == nullptr) return;
    UninstallOwn(gBootLogoUpdate);
    UninstallOwn(gFormBrowser);
    UninstallOwn(gBootUiServices);
    gBootUiServicesHandle = nullptr;
}

EFI_STATUS StartEngine() {
    EFI_STATUS status = LocateHiiProtocols();
    if (EFI_ERROR(status)) return status;
    // Every popup and POST message draws into these, so the driver is of no use without them.
    status = AllocScreenBuffers();
    if (EFI_ERROR(status)) return status;

    status = LoadSetupDataImage(gImageHandle);
    if (!EFI_ERROR(status)) status = IndexSetupData();
    if (EFI_ERROR(status)) return CleanupSetupEngine(status);
    gScreenInfo.titleToken = STR_SETUP_TITLE;
    gScreenInfo.versionToken = STR_VERSION_LINE;

    // Before anything reads what the operating system may have left.
    DropPlantedCommandVariables();
    SecurePasswordRecord();
    status = LoadVariableCache();
    if (EFI_ERROR(status)) return status;
    CallHook(HOOK_DRIVER_INIT, InitPostDefaults);
    gPostState = POST_STATE_DRIVER_LOADED;

    InstallProtocols();
    // Last, because a notification may fire at once and needs all of the above.
    status = RegisterPostNotifications();
    if (EFI_ERROR(status)) UninstallProtocols();
    return status;
}

void EndTextApplication() {
    if (gApplication == nullptr) return;
    if (gBootFlowNesting > kOutermostSetupNesting) {
        gApplication->running = false;
        return;
    }
    delete gApplication;
    gApplication = nullptr;
}

}  // namespace

EFI_STATUS SetupDriverEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* systemTable) {
    KeepSystemTable(image, systemTable);
    RegisterOwnStrings();
    const EFI_STATUS status = StartEngine();
    if (EFI_ERROR(status)) UnregisterOwnStrings();
    return status;
}

EFI_STATUS CleanupSetupEngine(EFI_STATUS status) {
    EndTextApplication();
    CloseAllRefreshEvents();
    CallFormCallbacks(ENGINE_ACTION_FORM_CLOSE);
    gVariableCache = VariableCache();
    FreeSetupData();
    FreeGlyphWidthCache();

    if (auto* console = gST->ConOut) {
        console->Reset(console, false);
        console->ClearScreen(console);
        console->EnableCursor(console, false);
    }
    return status;
}

EFI_STATUS RequestBootMenu() {
    const uint32_t installed = GetPasswordsInstalled();
    const bool hasUserPassword = (installed & PASSWORD_INSTALLED_USER) != 0;
    const bool hasAdminPassword = (installed & PASSWORD_INSTALLED_ADMIN) != 0;
    if (hasUserPassword && (!hasAdminPassword || gAccessLevel == ACCESS_LEVEL_USER)) return EFI_SUCCESS;
    gPostState = POST_STATE_BOOT_MENU;
    gEnterSetup = true;
    return EFI_SUCCESS;
}
