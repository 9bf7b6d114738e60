#include "engine/boot/platform/platform_hooks.h"

#include "engine/boot/options/bbs_table.h"
#include "engine/boot/options/boot_paths.h"
#include "engine/core/save.h"
#include "platform/runtime/file.h"
#include "platform/runtime/hardware.h"
#include "platform/runtime/print.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/ahci_bus.h"
#include "platform/uefi/private/boot_flow.h"
#include "platform/uefi/private/boot_hooks.h"
#include "platform/uefi/private/boot_variables.h"
#include "platform/uefi/protocols/block_io.h"

namespace {

EFI_EVENT gConInWatch = nullptr;

void WaitForConIn(EFI_EVENT, void*) {
    if (!gST->ConIn) return;
    gBS->CloseEvent(std::exchange(gConInWatch, nullptr));
    SignalConsoleInReady();
}

bool IsOnFixedDisk(EFI_HANDLE volume) {
    const auto* blockIo = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(volume);
    return blockIo && !blockIo->Media->RemovableMedia;
}

// Such a drive would come out of a reset still unlocked.
bool KeepsUnlockedState(const AHCI_DEVICE& device) {
    constexpr size_t kSataCapabilitiesWord = 76;
    constexpr size_t kSataFeaturesWord = 78;
    constexpr size_t kSecurityWord = 128;
    constexpr uint16_t kSettingsPreservation = 0x40;
    constexpr uint16_t kSecurityEnabled = 0x02;
    constexpr uint16_t kSecurityLocked = 0x04;
    return device.identify[kSataCapabilitiesWord] != 0xFFFF &&
           (device.identify[kSataFeaturesWord] & kSettingsPreservation) != 0 &&
           (device.identify[kSecurityWord] & (kSecurityEnabled | kSecurityLocked)) == kSecurityEnabled;
}

}  // namespace

void ApplyPendingReset() {
    auto* request = LocateProtocol<PendingResetProtocol>();
    if (!request || std::exchange(request->pending, 0) == 0) return;
    gRT->ResetSystem(static_cast<EFI_RESET_TYPE>(request->resetType), EFI_SUCCESS, 0, nullptr);
    HaltMachine();
}

void SignalConsoleInReady() {
    if (gST->ConIn) {
        SignalEventGroup(ConInReadyEventGroupGuid);
    } else if (!gConInWatch) {
        NotifyOnProtocol(EFI_SIMPLE_TEXT_INPUT_PROTOCOL::kGuid, WaitForConIn, nullptr, &gConInWatch);
    }
}

void NotifyPlatformPostPoll(void*, size_t) {
    if (auto* platform = LocateProtocol<SystemHookProtocolA>()) platform->Poll(platform, 0);
}

void NotifyOsLoaderPathProtocol() {
    if (const auto* provider = LocateProtocol<OsLoaderPathProtocol>()) provider->SetupEntered();
}

void NotifyBootPlatformOp() {
    if (const auto* platform = LocateProtocol<SystemHookProtocolB>()) platform->BeforeBoot();
}

void NotifyBootReturnPlatformOp() {
    if (const auto* platform = LocateProtocol<SystemHookProtocolB>()) platform->AfterBoot();
}

void ForwardLoadDefaults(void* defaults, size_t confirmation) {
    LoadDefaults(*static_cast<const VariableCache*>(defaults), reinterpret_cast<const MSGBOX_TEXTS*>(confirmation));
}

void CountSetupUpdates() {
    const uint32_t count = ReadVariableAs<uint32_t>(u"SetUpdateCountVar", SetUpdateCountVarGuid).value_or(0);
    WriteVariableAs(u"SetUpdateCountVar", SetUpdateCountVarGuid, kVariableNvBsRt, count + 1);
}

void DeleteLastBoot() { DeleteVariable(u"LastBoot", BootMenuStateGuid); }

// The legacy BIOS tries one device a call, so the other members of the group need a call each.
void RetryLegacyBoot() {
    const std::optional<uint16_t> current = ReadVariableAs<uint16_t>(u"BootCurrent", EFI_GLOBAL_VARIABLE);
    const BOOT_OPTION_ENTRY* option = current && GetBbsTable() ? FindBootOption(*current) : nullptr;
    if (!option) return;
    for (size_t member = 1; member < option->members.size(); ++member) {
        if (EFI_LEGACY_BIOS_PROTOCOL* bios = LocateLegacyBios()) bios->LegacyBoot(bios, option->Path(), 0, nullptr);
    }
}

void LaunchOsLoaderPath() {
    const auto* provider = LocateProtocol<OsLoaderPathProtocol>();
    OS_LOADER_PATH_RECORD record{};
    if (!provider || EFI_ERROR(provider->GetRecord(&record)) || record.enabled != 1 || !provider->ShouldLaunch())
        return;

    const std::u16string loader =
        Format(u"EFI\\%s\\Boot\\bootmgfw.efi", BoundedText(record.directory, std::size(record.directory)));
    for (EFI_HANDLE volume : HandlesWith(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid)) {
        if (!IsOnFixedDisk(volume) || !File::OpenVolume(volume).Open(loader.c_str())) continue;
        EFI_HANDLE image = nullptr;
        if (EFI_ERROR(LoadBootImage(DevicePathFromFileName(volume, loader).get(), &image))) continue;
        SignalProtocolEvent(BeforeImageStartEventGuid);
        gBS->StartImage(image, nullptr, nullptr);
    }
}

void ClearCmosFlagOnReset() {
    constexpr uint16_t kIndexPort = 0x72;
    constexpr uint16_t kDataPort = 0x73;
    constexpr uint8_t kFlagsRegister = 0x84;
    constexpr uint8_t kFlag = 0x02;
    IoWrite8(kIndexPort, kFlagsRegister);
    IoWrite8(kDataPort, IoRead8(kDataPort) & ~kFlag);
}

void DisableSataSettingsPreservation() {
    constexpr uint8_t kSetFeatures = 0xEF;
    constexpr uint8_t kDisableSataFeature = 0x90;
    constexpr uint16_t kSettingsPreservationFeature = 6;
    constexpr AHCI_COMMAND kCommand = {
        .features = kDisableSataFeature, .sectorCount = kSettingsPreservationFeature, .command = kSetFeatures};

    for (EFI_HANDLE handle : HandlesWith(AhciBusProtocol::kGuid)) {
        const auto* bus = HandleProtocol<AhciBusProtocol>(handle);
        for (AHCI_LINK* link = bus ? bus->firstDevice : nullptr; link; link = link->next) {
            auto* device =
                reinterpret_cast<AHCI_DEVICE*>(reinterpret_cast<uint8_t*>(link) - offsetof(AHCI_DEVICE, link));
            if (KeepsUnlockedState(*device)) bus->ExecuteNonDataCommand(device, &kCommand);
        }
    }
}
