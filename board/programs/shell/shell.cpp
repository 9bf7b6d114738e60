// Stands in the volume under the shell's name: lists the firmware and its file systems, then returns.
#include "platform/build_settings.h"
#include "platform/runtime/file.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"

namespace {

void Print(const std::u16string& line) { gST->ConOut->OutputString(gST->ConOut, (line + u"\r\n").c_str()); }

void ListFileSystems() {
    size_t number = 0;
    for (EFI_HANDLE handle : HandlesWith(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid)) {
        const PoolBuffer info = File::OpenVolume(handle).GetInfo(EFI_FILE_SYSTEM_INFO::kGuid);
        if (const auto* volume = info.As<EFI_FILE_SYSTEM_INFO>()) {
            Print(Format(u"  fs%d: %6d MB  %s", number, volume->VolumeSize >> 20, &volume->VolumeLabel[0]));
        }
        ++number;
    }
}

}  // namespace

EFI_STATUS ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
    gBS->SetWatchdogTimer(0, 0, 0, nullptr);
    gST->ConOut->SetAttribute(gST->ConOut, EFI_WHITE | EFI_BACKGROUND_BLACK);
    gST->ConOut->ClearScreen(gST->ConOut);
    Print(
        Format(u"%a, firmware %a%a of %a\r\n\r\nFile systems:", kBoardName, kVersionMajor, kVersionMinor, kBuildDate));
    ListFileSystems();
    Print(u"\r\nPress any key to return.");
    DebugPrint("Shell started\n");

    for (EFI_INPUT_KEY key; EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &key));) {
        size_t index;
        gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, &index);
    }
    return EFI_SUCCESS;
}
