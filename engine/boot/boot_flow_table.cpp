#include "engine/boot/boot_flow_table.h"

#include <algorithm>

#include "engine/boot/boot_flow.h"
#include "engine/boot/options/boot_launch.h"
#include "engine/boot/post/logo.h"
#include "engine/boot/post/post_keys.h"
#include "engine/boot/post/post_screen.h"
#include "engine/core/driver_entry.h"
#include "engine/core/setup_tables.h"
#include "engine/textui/query_box.h"
#include "engine/textui/screen_buffer.h"
#include "engine/textui/timer.h"
#include "platform/runtime/services.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/form_ids.h"
#include "platform/uefi/protocols/file_system.h"

namespace {

// Form sets that other firmware may publish for its own purposes. Each opens at its first form.
constexpr uint16_t kErrorPageClass = 0xF00C;
constexpr uint16_t kRecoveryPageClass = 0x0040;
constexpr uint16_t kServicePageClass = 0x0079;
constexpr uint16_t kFirstForm = 1;

BootFlowHandler gPlatformKeyHandler = nullptr;

EFI_STATUS RunPlatformKeyHandler(const BOOT_FLOW_ENTRY& row) {
    return gPlatformKeyHandler ? gPlatformKeyHandler(row) : EFI_SUCCESS;
}

EFI_STATUS RequestSetupEntry(const BOOT_FLOW_ENTRY&) {
    gBootFlowRequest = BOOT_FLOW_PLATFORM_BOOT;
    return EFI_SUCCESS;
}

constexpr BOOT_FLOW_ENTRY PageRow(uint32_t value, uint16_t pageClass, uint16_t formId, bool keepStatus = true) {
    return {.Value = value, .Class = pageClass, .FormId = formId, .GotoPage = true, .KeepStatus = keepStatus};
}

constexpr BOOT_FLOW_ENTRY WithFallbackLoaders(BOOT_FLOW_ENTRY row) {
    row.FallbackLoaders = true;
    return row;
}

constexpr BOOT_FLOW_ENTRY kBootFlowTable[] = {
    {.Value = BOOT_FLOW_NORMAL, .KeepStatus = true},
    PageRow(BOOT_FLOW_FIRMWARE_UPDATE, kSetupFormSetClass, kFormMain),
    PageRow(BOOT_FLOW_MAIN_PAGE, kSetupFormSetClass, kFormMain),
    WithFallbackLoaders(PageRow(BOOT_FLOW_ERROR, kErrorPageClass, kFirstForm, /*keepStatus=*/false)),
    WithFallbackLoaders(PageRow(BOOT_FLOW_RECOVERY, kRecoveryPageClass, kFirstForm)),
    WithFallbackLoaders(PageRow(BOOT_FLOW_SERVICE_PAGE, kServicePageClass, kFirstForm)),
    WithFallbackLoaders(PageRow(BOOT_FLOW_FIRMWARE_UI, kSetupFormSetClass, kFormMain)),
    {.Value = BOOT_FLOW_OEM_LOGO, .KeepStatus = true, .Handler = DrawOemLogo},
    {.Value = BOOT_FLOW_HOT_KEY, .KeepStatus = true, .Handler = BootHotKeyOption},
    {.Value = BOOT_FLOW_BOOT_MENU,
     .KeepStatus = true,
     .Handler = [](const BOOT_FLOW_ENTRY&) { return RequestBootMenu(); }},
    {.Value = BOOT_FLOW_PLATFORM_KEY, .KeepStatus = true, .Handler = RunPlatformKeyHandler},
    {.Value = BOOT_FLOW_NO_SETUP, .KeepStatus = true, .NoSetupOnFailure = true, .BootImmediately = true},
    {.Value = BOOT_FLOW_PLATFORM_BOOT,
     .KeepStatus = true,
     .FallbackLoaders = true,
     .BootImmediately = true,
     .Handler = RequestSetupEntry},
};

const BOOT_FLOW_ENTRY* RowInForce() {
    const uint32_t tpmValue = ReadVariableAs<uint32_t>(u"TPMBootFlow", TpmBootFlowGuid).value_or(0);
    const uint32_t value = tpmValue != 0 ? tpmValue : ReadBootFlow();
    const auto row = std::ranges::find(kBootFlowTable, value, &BOOT_FLOW_ENTRY::Value);
    return row == std::end(kBootFlowTable) ? nullptr : row;
}

void SelectStartPage(const BOOT_FLOW_ENTRY& row) {
    for (const PAGE_INFO* page : Pages()) {
        const FORMSET_INFO& formSet = FormSetOfPage(*page);
        if (formSet.formSetClass == row.Class && formSet.subclass == row.SubClass && page->formId == row.FormId) {
            gEnterSetup = true;
            gStartPage = page->pageIndex;
            return;
        }
    }
}

void RemoveRowMessage(EFI_EVENT, void*) {
    ClearTextScreen();
    CloseTimer(&gPendingPostTimer);
}

void ShowRowMessage(const BOOT_FLOW_ENTRY& row) {
    SwitchConsoleToText();
    if (!gST->ConOut) return;
    gST->ConOut->Reset(gST->ConOut, false);
    NegotiateTextMode(TextModeRule::kAdopt);
    ClearTextScreen();
    MSGBOX_TEXTS texts{};
    texts.hiiHandle = kOwnStringsHandle;
    texts.message = row.MessageToken;
    ShowTimedBox(texts, 0);
    if (row.MessageSeconds == 0) return;
    CancelPostTimer();
    CreateTimer(&gPendingPostTimer, RemoveRowMessage, nullptr, TimerRelative, row.MessageSeconds * kTimerUnitsPerSecond,
                TPL_CALLBACK);
}

}  // namespace

void SetPlatformKeyHandler(BootFlowHandler handler) { gPlatformKeyHandler = handler; }

EFI_STATUS DispatchBootFlow() {
    const BOOT_FLOW_ENTRY* row = RowInForce();
    if (!row) return EFI_SUCCESS;

    const EFI_STATUS status = row->Handler ? row->Handler(*row) : EFI_SUCCESS;
    if (row->MessageToken != 0) ShowRowMessage(*row);
    if (row->GotoPage && row->Class != 0) SelectStartPage(*row);
    if (row->BootImmediately) {
        gEnterSetup = false;
        return EFI_NOT_STARTED;
    }
    return row->KeepStatus ? status : EFI_UNSUPPORTED;
}

EFI_STATUS BootFlowFallback() {
    const BOOT_FLOW_ENTRY* row = RowInForce();
    if (!row) return EFI_SUCCESS;

    if (row->Class != 0) {
        SelectStartPage(*row);
        return EFI_NOT_STARTED;
    }
    if (row->FallbackLoaders) {
        LaunchFilePath(EFI_REMOVABLE_MEDIA_FILE_NAME);
        SignalProtocolEvent(ShellFallbackEventGuid);
        LaunchFvFile(ShellFileGuid);
    }
    return row->NoSetupOnFailure ? EFI_NOT_STARTED : EFI_UNSUPPORTED;
}
