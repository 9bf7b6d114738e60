// Resolves the automatic choice of the compatibility module when the settings are saved.
#include "engine/boot/platform/platform_hooks.h"
#include "engine/boot/platform/stored_setup.h"
#include "engine/boot/setup_services.h"
#include "engine/core/save.h"
#include "platform/uefi/private/boot_variables.h"
#include "platform/uefi/private/security_services.h"

namespace {

uint8_t gCsmModeAtEntry = kCsmEnabled;
bool gCsmForced = false;
EFI_EVENT gSaveWatch = nullptr;

void StopWatchingSaves() {
    if (gSaveWatch) gBS->CloseEvent(std::exchange(gSaveWatch, nullptr));
}

// Secure boot and legacy option ROMs exclude each other, unless the only display adapter needs its legacy ROM.
void ChooseAutomatically(SETUP_DATA& setup) {
    const auto* secureBoot = FindCachedSettings<uint8_t>(u"SecureBootSetup", SecureBootSetupGuid);
    setup.csmMode = secureBoot && *secureBoot == 1 && !gCsmForced ? kCsmDisabled : kCsmEnabled;
    setup.bootFilter = kBootFilterAll;
    setup.networkRomPolicy = kRomPolicyLegacy;
    setup.storageRomPolicy = kRomPolicyLegacy;
    setup.videoRomPolicy = kVideoPolicyLegacy;
    setup.otherRomPolicy = kRomPolicyLegacy;
}

void FixCsmOnSave(EFI_EVENT, void*) {
    StopWatchingSaves();
    auto* setup = FindCachedSettings<SETUP_DATA>();
    if (!setup) return;
    if (setup->csmRequest == kCsmAuto) {
        ChooseAutomatically(*setup);
    } else {
        setup->csmMode = setup->csmRequest;
    }

    // The default orders were made without the legacy devices that will now appear.
    if (gCsmModeAtEntry == kCsmDisabled && setup->csmMode == kCsmEnabled) {
        DeleteVariable(u"DefaultBootOrder", DefaultBootOrderGuid);
        DeleteVariable(u"DefaultLegacyDevOrder", DefaultLegacyDevOrderGuid);
    }
}

}  // namespace

void CheckCsmPolicy() {
    DeleteVariable(u"VgaNotFoundFlag", SetupVariableGuid);
    const std::optional<SETUP_DATA> setup = ReadStoredSetup();
    gCsmModeAtEntry = setup ? setup->csmMode : kCsmEnabled;
    gCsmForced = VariableExists(u"ForceCsmEnable", SetupVariableGuid);
    StopWatchingSaves();
    NotifyOnProtocol(SaveStartEventGuid, FixCsmOnSave, nullptr, &gSaveWatch);
}
