#include "board/console/console_control.h"

#include "board/console/key_input.h"
#include "platform/runtime/services.h"
#include "platform/uefi/protocols/console_control.h"
#include "platform/uefi/protocols/graphics_output.h"

namespace {

EFI_CONSOLE_CONTROL_SCREEN_MODE gMode = EfiConsoleControlScreenText;

bool HasGraphics() { return LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>() != nullptr; }

EFI_STATUS GetMode(EFI_CONSOLE_CONTROL_PROTOCOL*, EFI_CONSOLE_CONTROL_SCREEN_MODE* mode, bool* graphicsExists,
                   bool* locked) {
    if (!mode) return EFI_INVALID_PARAMETER;
    *mode = gMode;
    if (graphicsExists) *graphicsExists = HasGraphics();
    if (locked) *locked = IsKeyInputLocked();
    return EFI_SUCCESS;
}

EFI_STATUS SetMode(EFI_CONSOLE_CONTROL_PROTOCOL*, EFI_CONSOLE_CONTROL_SCREEN_MODE mode) {
    if (mode > EfiConsoleControlScreenGraphics) return EFI_INVALID_PARAMETER;
    if (mode == EfiConsoleControlScreenGraphics && !HasGraphics()) return EFI_UNSUPPORTED;
    if (mode == gMode) return EFI_SUCCESS;
    gMode = mode;
    // Both modes share the pixels, so nothing of the one may be left in the other.
    if (EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console = gST->ConOut) {
        const int32_t attribute = console->Mode->Attribute;
        console->EnableCursor(console, false);
        console->SetAttribute(console, EFI_LIGHTGRAY | EFI_BACKGROUND_BLACK);
        console->ClearScreen(console);
        console->SetAttribute(console, attribute);
    }
    return EFI_SUCCESS;
}

EFI_STATUS LockStdIn(EFI_CONSOLE_CONTROL_PROTOCOL*, const char16_t* password) {
    if (!password) return EFI_INVALID_PARAMETER;
    LockKeyInput(password);
    return EFI_SUCCESS;
}

EFI_CONSOLE_CONTROL_PROTOCOL gConsoleControl = {GetMode, SetMode, LockStdIn};

}  // namespace

void InstallConsoleControl() { InstallProtocol(&gConsoleControl); }
