// The first code of ours that the virtual machine runs: starts the drivers on the flash chip, then the boot manager.
#include "board/boot_manager/boot_manager_protocol.h"
#include "board/flash/flash_chip.h"
#include "board/programs/loader/host_firmware.h"
#include "platform/runtime/hardware.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/uefi/dxe_services.h"
#include "platform/uefi/protocols/file_system.h"
#include "platform/uefi/protocols/loaded_image.h"

namespace {

[[noreturn]] void Stop(const char* step, EFI_STATUS status) {
    DebugPrint("Loader: %a: %r\n", step, status);
    gST->ConOut->OutputString(gST->ConOut, Format(u"\r\nThe firmware cannot start. %a: %r\r\n", step, status).c_str());
    HaltMachine();
}

void ConnectControllers() {
    for (const EFI_HANDLE handle : EveryHandle()) gBS->ConnectController(handle, nullptr, nullptr, true);
}

// QEMU serves this program from a file system of its own, which would be the first drive that the user is shown.
void RemoveOwnDrive() {
    const EFI_HANDLE drive = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(gImageHandle)->DeviceHandle;
    if (auto* files = HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(drive)) {
        gBS->UninstallProtocolInterface(drive, &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid, files);
    }
}

void StartFirmware() {
    const std::optional<FlashChip> chip = FlashChip::Find();
    if (!chip) Stop("Finding the flash chip", EFI_NOT_FOUND);
    std::optional<FlashSlot> slot = chip->ReadSlotInUse();
    if (!slot) Stop("Reading the flash chip", EFI_VOLUME_CORRUPTED);
    DebugPrint("Loader: starting flash slot %d\n", slot->index);

    auto* dxe = static_cast<EFI_DXE_SERVICES*>(GetConfigurationTable(EFI_DXE_SERVICES::kGuid));
    if (!dxe) Stop("Finding the driver dispatcher", EFI_NOT_FOUND);
    // The volume stays in memory for as long as its drivers read their files.
    EFI_HANDLE volume = nullptr;
    EFI_STATUS status = dxe->ProcessFirmwareVolume(slot->volume.Release(), slot->header.volumeSize, &volume);
    if (!EFI_ERROR(status)) status = dxe->Dispatch();
    if (EFI_ERROR(status)) Stop("Starting the drivers", status);
}

}  // namespace

EFI_STATUS ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
    ConnectControllers();
    InstallDebugLog();
    ShadowGlobalVariables();
    RemoveHostBootOptions();
    RemoveOwnDrive();
    PrepareScreen();
    StartFirmware();

    auto* bootManager = LocateProtocol<BootManagerProtocol>();
    Stop("Booting", bootManager ? bootManager->Run() : EFI_NOT_FOUND);
}
