// Stands for an operating system on the virtual machine's disks: says which disk it was started from.
#include "platform/runtime/file.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/uefi/protocols/loaded_image.h"

EFI_STATUS ImageMain(EFI_HANDLE image, EFI_SYSTEM_TABLE*) {
    const auto* self = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(image);
    const PoolBuffer info = File::OpenVolume(self->DeviceHandle).GetInfo(EFI_FILE_SYSTEM_INFO::kGuid);
    const auto* volume = info.As<EFI_FILE_SYSTEM_INFO>();
    const char16_t* disk = volume ? volume->VolumeLabel : u"an unknown disk";

    gBS->SetWatchdogTimer(0, 0, 0, nullptr);
    EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console = gST->ConOut;
    console->SetAttribute(console, EFI_WHITE | EFI_BACKGROUND_BLACK);
    console->ClearScreen(console);
    console->OutputString(console,
                          Format(u"Booted from %s.\r\n\r\nPress Enter to restart the machine.\r\n", disk).c_str());
    DebugPrint("Booted from %s\n", disk);

    for (EFI_INPUT_KEY key{}; key.UnicodeChar != CHAR_CARRIAGE_RETURN; gST->ConIn->ReadKeyStroke(gST->ConIn, &key)) {
        size_t index;
        gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, &index);
    }
    gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
    return EFI_DEVICE_ERROR;
}
