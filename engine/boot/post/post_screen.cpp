#include "engine/boot/post/post_screen.h"

#include <algorithm>
#include <utility>

#include "engine/boot/boot_flow.h"
#include "engine/boot/languages.h"
#include "engine/boot/post/bgrt.h"
#include "engine/boot/post/graphics_mode.h"
#include "engine/boot/post/post_keys.h"
#include "engine/boot/post/progress_bar.h"
#include "engine/boot/security/passwords.h"
#include "engine/core/hooks.h"
#include "engine/textui/drawing.h"
#include "engine/textui/post_messages.h"
#include "engine/textui/screen_buffer.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/pointer_device.h"
#include "platform/uefi/protocols/console_control.h"

EFI_GRAPHICS_OUTPUT_PROTOCOL* gPostGop = nullptr;
bool gQuietBoot = false;

namespace {

enum : uint32_t {
    kGraphicsArrived = 0x01,
    kConsoleControlArrived = 0x02,
    kTextInputArrived = 0x04,
    kTextOutputArrived = 0x08,
    kPointerArrived = 0x10,
    kNeededForPostScreen = kGraphicsArrived | kConsoleControlArrived | kTextInputArrived | kTextOutputArrived,
};

struct POST_NOTIFY_RECORD {
    uint32_t bit;
    EFI_GUID protocol;
    EFI_EVENT event = nullptr;
    void* registration = nullptr;
};

POST_NOTIFY_RECORD gNotifyRecords[] = {
    {kGraphicsArrived, EFI_GRAPHICS_OUTPUT_PROTOCOL::kGuid},
    {kConsoleControlArrived, EFI_CONSOLE_CONTROL_PROTOCOL::kGuid},
    {kTextInputArrived, EFI_SIMPLE_TEXT_INPUT_PROTOCOL::kGuid},
    {kTextOutputArrived, EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::kGuid},
    {kPointerArrived, PointerDeviceProtocol::kGuid},
};

uint32_t gConsoleMask = 0;
bool gPostScreenDone = false;
EFI_CONSOLE_CONTROL_PROTOCOL* gConsoleControl = nullptr;

// The console splitter has a Graphics Output too, but no device path and no screen of its own.
EFI_HANDLE NextArrival(const POST_NOTIFY_RECORD& record) {
    while (EFI_HANDLE handle = NextNotifiedHandle(record.registration)) {
        if (record.bit != kGraphicsArrived || DevicePathFromHandle(handle)) return handle;
    }
    return nullptr;
}

// This firmware's key protocols are looked for on the console-out handle.
void MergeConsoleHandles() {
    gST->ConsoleInHandle = gST->ConsoleOutHandle;
    SealTable(gST->Hdr);
}

// The boot options' hot keys are read once the consoles that deliver them are there.
void FinishPostScreen() { BuildHotKeyTable(); }

void ConsoleArrivalNotify(EFI_EVENT, void* context) {
    if (gPostState >= POST_STATE_SETUP_ENTERED) return;
    const auto& record = *static_cast<const POST_NOTIFY_RECORD*>(context);
    EFI_HANDLE handle = NextArrival(record);
    if (!handle) return;
    if (record.bit == kGraphicsArrived) gPostGop = HandleProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>(handle);
    if (record.bit == kConsoleControlArrived) gConsoleControl = HandleProtocol<EFI_CONSOLE_CONTROL_PROTOCOL>(handle);

    if (gConsoleMask & record.bit) return;
    if (record.bit == kTextInputArrived) {
        if (!gST->ConIn) return;
        MergeConsoleHandles();
    }
    gConsoleMask |= record.bit;
    if ((gConsoleMask & kNeededForPostScreen) == kNeededForPostScreen && gST->ConIn && !gPostScreenDone) {
        InitPostScreen();
        FinishPostScreen();
    }
}

void GopArrivalNotify(EFI_EVENT, void*) { RelocateGop(); }

void SetConsoleMode(EFI_CONSOLE_CONTROL_SCREEN_MODE mode) {
    if (gConsoleControl) gConsoleControl->SetMode(gConsoleControl, mode);
}

struct ConsoleSize {
    size_t columns;
    size_t rows;
};

// Nothing without a console or when it does not tell.
std::optional<ConsoleSize> QueryConsoleSize() {
    EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console = gST->ConOut;
    ConsoleSize size{};
    if (!console || EFI_ERROR(console->QueryMode(console, console->Mode->Mode, &size.columns, &size.rows))) {
        return std::nullopt;
    }
    return size;
}

// The number of text rows that the picture covers.
size_t DrawLogoAboveMessages() {
    if (!gPostGop) return 0;
    size_t width = 0;
    size_t height = 0;
    GetScreenResolution(&width, &height);
    const size_t left = RoomLeft(width, ScreenColumns() * kTextCellWidth) / 2;
    const size_t top = RoomLeft(height, ScreenRows() * kTextCellHeight) / 2;
    const size_t logoHeight = DrawTextScreenLogo(left, top);
    UpdateBgrtStatus();
    return (logoHeight + kTextCellHeight - 1) / kTextCellHeight;
}

}  // namespace

EFI_STATUS RegisterPostNotifications() {
    // This one comes first: it alone can fail the driver, and then no notification may be left behind.
    EFI_EVENT gopArrival = nullptr;
    const EFI_STATUS status =
        NotifyOnProtocol(EFI_GRAPHICS_OUTPUT_PROTOCOL::kGuid, GopArrivalNotify, nullptr, &gopArrival);
    if (EFI_ERROR(status)) return status;

    // Each event is signalled once for the protocols that are there already.
    for (POST_NOTIFY_RECORD& record : gNotifyRecords) {
        if (EFI_ERROR(
                gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, ConsoleArrivalNotify, &record, &record.event))) {
            continue;
        }
        if (!EFI_ERROR(gBS->RegisterProtocolNotify(&record.protocol, record.event, &record.registration))) {
            gBS->SignalEvent(record.event);
        }
    }
    gBS->SignalEvent(gopArrival);
    return status;
}

void RelocateGop() {
    const bool hasScreen = std::ranges::any_of(HandlesWith(EFI_GRAPHICS_OUTPUT_PROTOCOL::kGuid), DevicePathFromHandle);
    gPostGop = hasScreen ? LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>() : nullptr;
}

void InitPostScreen() {
    if (std::exchange(gPostScreenDone, true)) return;
    InitLanguages();
    const std::optional<SETUP_PASSWORD_RECORD> record = ReadPasswordRecord();
    gQuietBoot = record && record->quietBoot != QUIET_BOOT_OFF;
    NegotiateTextMode(TextModeRule::kPostStart);
    CallPasswordCheckHook();

    if ((gConsoleMask & kGraphicsArrived) && gQuietBoot) {
        gPostState = POST_STATE_LOGO_SCREEN;
        SwitchConsoleToGraphics();
        CallHook(HOOK_DRAW_POST_SCREEN, ShowPostLogoAndPrompt);
        gProgressBar.MakeReady();
    }
    if (gST->ConOut) {
        if (!gQuietBoot || !gPostGop) {
            ClearGraphicsScreen();
            UpdateBgrtStatus();
            DrawPostLogo();
        }
        CallHook(HOOK_AFTER_POST_SCREEN);
    }
    StartPostKeyTimer();
}

void DismissLogo() {
    gQuietBoot = false;
    ClearGraphicsScreen();
    UpdateBgrtStatus();
}

void DrawPostLogo() {
    if (!gST->ConOut) return;
    if (gPostState <= POST_STATE_SETUP_RUNNING) gPostState = POST_STATE_TEXT_SCREEN;

    SwitchConsoleToText();
    NegotiateTextMode(TextModeRule::kGrowToFit);
    // Clearing a graphics console wipes pictures too, so it has to come before the logo.
    ClearConsole(kPlainAttribute);
    ForgetShadowScreen();
    if (gPostState != POST_STATE_TEXT_SCREEN) {
        UpdateBgrtStatus();
        return;
    }
    SetPostMessageTop(DrawLogoAboveMessages());
    CallHook(HOOK_AFTER_LOGO);
}

void SwitchConsoleToText() { SetConsoleMode(EfiConsoleControlScreenText); }

void SwitchConsoleToGraphics() { SetConsoleMode(EfiConsoleControlScreenGraphics); }

bool IsConsoleInGraphicsMode() {
    EFI_CONSOLE_CONTROL_SCREEN_MODE mode = EfiConsoleControlScreenText;
    if (gConsoleControl) gConsoleControl->GetMode(gConsoleControl, &mode, nullptr, nullptr);
    return mode != EfiConsoleControlScreenText;
}

void NegotiateTextMode(TextModeRule rule) {
    const std::optional<ConsoleSize> size = QueryConsoleSize();
    if (!size) return SetScreenSize(kBasicScreenColumns, kBasicScreenRows);
    const bool smaller = size->columns < ScreenColumns() && size->rows < ScreenRows();
    const bool larger = size->columns > ScreenColumns() && size->rows > ScreenRows();
    const bool same = size->columns == ScreenColumns() && size->rows == ScreenRows();
    switch (rule) {
    case TextModeRule::kPostStart:
        if (smaller) {
            ShrinkScreenWidth(size->columns);
            SetScreenSize(size->columns, size->rows);
        } else if (larger && !gQuietBoot) {
            SetTextMode();
        }
        break;
    case TextModeRule::kGrowToFit:
        if (larger) SetTextMode();
        break;
    case TextModeRule::kExact:
        if (!same) SetTextMode();
        break;
    case TextModeRule::kAdopt: SetScreenSize(size->columns, size->rows); break;
    }
}

void UseFullTextScreen() { SetScreenSize(kMaxScreenColumns, kMaxScreenRows); }

void ClearConsole(uint8_t attribute) {
    EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console = gST->ConOut;
    if (!console) return;
    console->EnableCursor(console, false);
    console->SetAttribute(console, attribute);
    console->ClearScreen(console);
}
